# Written by scripts/unity-groups (run it again after adding or renaming a source): the
# sources the unity build compiles together, per target. Unlisted sources compile alone.

zelvar_unity_group(engine_core 0
    engine/src/ar/ArEngine.cpp
    engine/src/ar/ArScenario.cpp
    engine/src/ar/SimulatedArEngine.cpp
    engine/src/core/Component.cpp
    engine/src/core/EulerAngles.cpp
    engine/src/core/Log.cpp
    engine/src/core/Object.cpp
    engine/src/core/RoutineScheduler.cpp
    engine/src/core/SceneObject.cpp
    engine/src/core/Transform.cpp
    engine/src/core/World.cpp
    engine/src/gpu/ArBackground.cpp
    engine/src/gpu/EglContext.cpp
    engine/src/gpu/GlProgram.cpp
    engine/src/gpu/GpuCache.cpp
    engine/src/gpu/GpuLimits.cpp)
zelvar_unity_group(engine_core 1
    engine/src/gpu/ImGuiLayer.cpp
    engine/src/gpu/RenderTexture.cpp
    engine/src/gpu/ResolutionScaler.cpp
    engine/src/gpu/SceneRenderer.cpp
    engine/src/gpu/ScreenCapture.cpp
    engine/src/gpu/ShadowMap.cpp
    engine/src/gpu/StudioEnvironment.cpp
    engine/src/gpu/WebGlContext.cpp
    engine/src/gpu/glfw/GlfwContext.cpp
    engine/src/input/CanvasInputSource.cpp
    engine/src/input/EventInputSource.cpp
    engine/src/input/Input.cpp
    engine/src/input/ScriptedInputSource.cpp
    engine/src/input/glfw/GlfwInputSource.cpp
    engine/src/net/CurlBackend.cpp
    engine/src/net/Http.cpp)
zelvar_unity_group(engine_core 2
    engine/src/gpu/OutlineRenderer.cpp
    engine/src/net/FetchBackend.cpp
    engine/src/package/AssetBundleManager.cpp
    engine/src/package/MaterialObjects.cpp
    engine/src/package/Package.cpp
    engine/src/package/PackageManifest.cpp
    engine/src/package/PackageOperations.cpp
    engine/src/package/PackageTemplates.cpp
    engine/src/package/PackageWriter.cpp
    engine/src/physics/Collider.cpp
    engine/src/platform/CultureFormat.cpp
    engine/src/platform/CultureFormatWeb.cpp
    engine/src/platform/DownloadCache.cpp
    engine/src/platform/Files.cpp
    engine/src/platform/Folders.cpp
    engine/src/platform/FrameLoop.cpp)
zelvar_unity_group(engine_core 3
    engine/src/gpu/UiRenderer.cpp
    engine/src/package/GltfModel.cpp
    engine/src/package/PackageDownloadOperation.cpp
    engine/src/platform/CultureFormatIcu.cpp
    engine/src/platform/HostPage.cpp
    engine/src/platform/Json.cpp
    engine/src/platform/OpenUrl.cpp
    engine/src/platform/PreferenceStore.cpp
    engine/src/platform/Random.cpp
    engine/src/platform/Resources.cpp
    engine/src/render/Animator.cpp
    engine/src/render/Camera.cpp
    engine/src/render/GpuResourceProvider.cpp
    engine/src/render/Light.cpp
    engine/src/render/Lightmaps.cpp
    engine/src/render/LodGroup.cpp)
zelvar_unity_group(engine_core 4
    engine/src/package/PackageOpenOperation.cpp
    engine/src/render/Material.cpp
    engine/src/render/MaterialField.cpp
    engine/src/render/Mesh.cpp
    engine/src/render/MeshField.cpp
    engine/src/render/MeshRenderer.cpp
    engine/src/render/QualitySettings.cpp
    engine/src/render/RenderComponents.cpp
    engine/src/render/RenderSettings.cpp
    engine/src/render/ShaderGlobals.cpp
    engine/src/scene/BoundEvent.cpp
    engine/src/scene/BuildSettings.cpp
    engine/src/scene/ComponentRegistry.cpp
    engine/src/scene/DataAsset.cpp
    engine/src/scene/FieldCodec.cpp
    engine/src/scene/FieldContext.cpp)
zelvar_unity_group(engine_core 5
    engine/src/scene/FieldTable.cpp
    engine/src/scene/Instantiate.cpp
    engine/src/scene/ObjectTemplate.cpp
    engine/src/scene/SceneManager.cpp
    engine/src/scene/SceneReader.cpp
    engine/src/scene/SceneWriter.cpp
    engine/src/scene/TemplateAsset.cpp
    engine/src/text/FontFile.cpp
    engine/src/text/TextMarkup.cpp
    engine/src/ui/Canvas.cpp
    engine/src/ui/DrawList.cpp
    engine/src/ui/EventSystem.cpp
    engine/src/ui/Graphic.cpp
    engine/src/ui/InputField.cpp
    engine/src/ui/Layout.cpp
    engine/src/ui/RectTransform.cpp)
zelvar_unity_group(engine_core 6
    engine/src/ui/ScrollRect.cpp
    engine/src/ui/Selectable.cpp
    engine/src/ui/Text.cpp
    engine/src/ui/UiComponents.cpp
    engine/src/xml/XmlDocument.cpp)
zelvar_unity_group(zelvar_core 0
    src/BCamera/AdjustLightToCameraAngle.cpp
    src/BCamera/CameraController.cpp
    src/BCamera/CameraLens.cpp
    src/BCamera/CameraManager.cpp
    src/BCamera/CameraOrbit.cpp
    src/BCamera/CameraOrbitPreset.cpp
    src/BCamera/CameraOrbitPresetHolder.cpp
    src/BCamera/CameraSmoothing.cpp
    src/BCamera/EngineCameraLens.cpp
    src/BCamera/Selection/SetCameraOrbitPreset.cpp
    src/BCamera/SmoothCamera.cpp
    src/BCamera/SmoothMouseOrbit.cpp
    src/BCamera/ViewportRectMod.cpp
    src/BFileIO/URIBuilder.cpp
    src/BFileIO/XML/XMLIO.cpp
    src/BInput/InputEventArgs.cpp)
zelvar_unity_group(zelvar_core 1
    src/BInput/InputHelper.cpp
    src/BInput/InputProcessor.cpp
    src/BObject/Materials/MaterialAccess.cpp
    src/BObject/Materials/MaterialApplyDescription.cpp
    src/BObject/Materials/MaterialCopyCache.cpp
    src/BObject/Materials/PairStringStringField.cpp
    src/BObject/Materials/PairStringTexture.cpp
    src/BPreferences/PreferenceHelper.cpp
    src/BPreferences/PreferenceManager.cpp
    src/BUI/BinaryState.cpp
    src/BUI/ColorScheme.cpp
    src/BUI/UIMultiStateButton.cpp
    src/BUI/UIRaycaster.cpp
    src/BUtilities/AlphanumComparatorFast.cpp
    src/BUtilities/ApplicationHelper.cpp
    src/BUtilities/ComponentHelper.cpp)
zelvar_unity_group(zelvar_core 2
    src/BUI/UITransitions.cpp
    src/BUtilities/FloatText.cpp
    src/BUtilities/GraphicsHelper.cpp
    src/BUtilities/Localisation/LanguageFileCheck.cpp
    src/BUtilities/Localisation/LanguageSelection.cpp
    src/BUtilities/Localisation/LocalisationLoader.cpp
    src/BUtilities/Localisation/LocalisationManager.cpp
    src/BUtilities/Localisation/UILocalisedText.cpp
    src/BUtilities/Localisation/WebGLLanguageID.cpp
    src/BUtilities/Localisation/XMLLocalisation.cpp
    src/BUtilities/Logging/DebugLoggingManager.cpp
    src/BUtilities/Logging/ToggleDebugPanel.cpp
    src/BUtilities/Logging/UILog.cpp
    src/BUtilities/MathHelper.cpp
    src/BUtilities/StringFormat.cpp
    src/BUtilities/UIPanelVersion.cpp)
zelvar_unity_group(zelvar_core 3
    src/Zelvar/ArticlePrefab/Catalogue/ArticlePrefabHelper.cpp
    src/Zelvar/ArticlePrefab/Format/ArticlePrefabConfigData.cpp
    src/Zelvar/ArticlePrefab/Format/ArticlePrefabDocumentValidation.cpp
    src/Zelvar/ArticlePrefab/HandOver/ArticlePrefabSpawnInfo.cpp
    src/Zelvar/ArticlePrefab/Loading/ArticlePrefab.cpp
    src/Zelvar/ArticlePrefab/Loading/ArticlePrefabAssetLoader.cpp
    src/Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationCustomLoader.cpp
    src/Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationLoader.cpp
    src/Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationLoading.cpp
    src/Zelvar/ArticlePrefab/Loading/ArticlePrefabLoadRequestData.cpp
    src/Zelvar/ArticlePrefab/Loading/ArticlePrefabPartLoader.cpp
    src/Zelvar/ArticlePrefab/MaterialData/ArticlePrefabMaterialDataItem.cpp
    src/Zelvar/ArticlePrefab/MaterialData/SOArticlePrefabMaterialData.cpp
    src/Zelvar/ArticlePrefab/Spawning/ArticlePrefabCatalogItem.cpp
    src/Zelvar/ArticlePrefab/Spawning/ArticlePrefabSpawner.cpp
    src/Zelvar/ArticlePrefab/Spawning/ArticlePrefabSpawnerSingleView.cpp)
zelvar_unity_group(zelvar_core 4
    src/Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationDocumentLoader.cpp
    src/Zelvar/ArticlePrefab/Spawning/AssetBundleReflectionProbeCubemapReplacer.cpp
    src/Zelvar/ArticlePrefab/Spawning/UIActivateObjectOnArticleLoad.cpp
    src/Zelvar/Configurator/ConfiguratorSelectionHelper.cpp
    src/Zelvar/Configurator/FurnitureConfigurator.cpp
    src/Zelvar/Filters/ArticleSKUFilter.cpp
    src/Zelvar/Filters/FilterExpressionHelper.cpp
    src/Zelvar/Filters/SKUFilterExpressionLeaf.cpp
    src/Zelvar/Filters/SKUNeedleSearcher.cpp
    src/Zelvar/Filters/SKUNeedleSearcherItem.cpp
    src/Zelvar/Filters/StringFilter.cpp
    src/Zelvar/Filters/StringFilterExpressionLeaf.cpp
    src/Zelvar/Instance/ArticleInstance.cpp
    src/Zelvar/Instance/ArticleInstanceConfigWalk.cpp
    src/Zelvar/Instance/ArticleInstanceConfigurationChangedArgument.cpp
    src/Zelvar/Instance/ArticleInstanceConfigurationJSONParser.cpp)
zelvar_unity_group(zelvar_core 5
    src/Zelvar/ArticlePrefab/Loading/ArticlePrefabLoader.cpp
    src/Zelvar/Filters/FilterExpressionParser.cpp
    src/Zelvar/Filters/StringNeedleSearcher.cpp
    src/Zelvar/Instance/ArticleInstanceConfigurationState.cpp
    src/Zelvar/Instance/ArticleInstanceExtensions.cpp
    src/Zelvar/Instance/ArticleInstanceOption.cpp
    src/Zelvar/Instance/ArticleInstanceSummary.cpp
    src/Zelvar/Instance/ArticleInstanceWrapper.cpp
    src/Zelvar/Instance/ArticleInstanceWrapperCustomized.cpp
    src/Zelvar/Menu/ConfiguratorMenuController.cpp
    src/Zelvar/Menu/MenuItem.cpp
    src/Zelvar/Model/ArticleConfiguration.cpp
    src/Zelvar/Model/ArticleConfigurationGroup.cpp
    src/Zelvar/Model/ArticleConfigurationOption.cpp
    src/Zelvar/Model/ArticleConfigurationOptionCollection.cpp
    src/Zelvar/Model/ArticleConfigurationOptionExtension.cpp)
zelvar_unity_group(zelvar_core 6
    src/Zelvar/ArticlePrefab/Spawning/ArticlePrefabManager.cpp
    src/Zelvar/Menu/DefaultMenuBuilder.cpp
    src/Zelvar/Model/ArticleConfigurationOptionGroup.cpp
    src/Zelvar/Model/ArticleCustomization.cpp
    src/Zelvar/Model/ArticleSKUReference.cpp
    src/Zelvar/Model/ArticleStringTable.cpp
    src/Zelvar/Model/ArticleStringTableBundle.cpp
    src/Zelvar/Model/ArticleStringTableFile.cpp
    src/Zelvar/Model/ConfigurationBundle.cpp
    src/Zelvar/Model/CustomConfigurationStructure.cpp
    src/Zelvar/Presets/ArticleInstancePresetStore.cpp
    src/Zelvar/SKU/ArticleSKU.cpp
    src/Zelvar/SKU/ArticleSKUInspector.cpp
    src/app/Headless/ArticleApply.cpp
    src/app/Headless/ArticlePhotograph.cpp
    src/app/Headless/ArticleSources.cpp)
zelvar_unity_group(zelvar_core 7
    src/Zelvar/Menu/MenuBuilder.cpp
    src/app/Headless/CataloguePictures.cpp
    src/app/Headless/CatalogueReport.cpp
    src/app/Headless/HeadlessRun.cpp
    src/app/Headless/ModelView.cpp
    src/app/Registration/ZelvarComponents.cpp
    src/app/Registration/ZelvarComponentsArPlacement.cpp
    src/app/Registration/ZelvarComponentsArticleLoading.cpp
    src/app/Registration/ZelvarComponentsCamera.cpp
    src/app/Registration/ZelvarComponentsMainPanel.cpp
    src/app/Registration/ZelvarComponentsModelBehaviours.cpp
    src/app/Registration/ZelvarComponentsRendering.cpp
    src/app/Registration/ZelvarComponentsScreenshots.cpp
    src/app/Registration/ZelvarComponentsSelection.cpp
    src/app/Registration/ZelvarComponentsSharing.cpp
    src/app/Registration/ZelvarComponentsStartup.cpp)
zelvar_unity_group(zelvar_core 8
    src/app/Registration/ZelvarComponentsTableMenu.cpp
    src/app/Registration/ZelvarComponentsTracking.cpp
    src/app/Registration/ZelvarComponentsUI.cpp
    src/app/Startup/AppFrame.cpp
    src/app/Startup/FetchArticleInfo.cpp
    src/app/Startup/FetchDebug.cpp
    src/app/Startup/FetchFinishLoadScene.cpp
    src/app/Startup/FetchLocalization.cpp
    src/app/Startup/PlatformLanguage.cpp
    src/app/Startup/PlatformSwitch.cpp
    src/app/Startup/PrivacyGUI.cpp
    src/app/Startup/SceneLoader.cpp
    src/app/Startup/StartupText.cpp
    src/app/Startup/ZelvarAppSettings.cpp
    src/app/Startup/ZelvarAppSettingsInit.cpp
    src/app/Window/ArScreen.cpp)
zelvar_unity_group(zelvar_core 9
    src/app/Window/ConfiguratorScreen.cpp
    src/app/Window/ConfiguratorView.cpp
    src/app/Window/ConfiguratorWindow.cpp
    src/app/Window/DebugPanel.cpp
    src/app/Window/ScreenUi.cpp
    src/app/Window/UiSnapshot.cpp
    src/app/Window/ViewRig.cpp
    src/ar/Light/ArLightEstimator.cpp
    src/ar/Light/LightEstimationManager.cpp
    src/ar/Placement/FurniturePlacer.cpp
    src/ar/Placement/ToolSelectArticleInstance.cpp
    src/ar/Selection/GetSceneObject.cpp
    src/ar/Status/ARGUI.cpp
    src/ar/Status/StatusIndicators.cpp
    src/ar/Tracking/TrackingHandler.cpp
    src/ar/Tracking/TrackingModeManager.cpp)
zelvar_unity_group(zelvar_core 10
    src/app/Window/ShareBar.cpp
    src/ar/Tracking/ARDeviceTrackerManager.cpp
    src/model-behaviours/Camera/ArticleInstanceOptionChangedSetCameraOrbitPreset.cpp
    src/model-behaviours/Lights/LampLift.cpp
    src/model-behaviours/Lights/LightControl.cpp
    src/model-behaviours/Lights/LightControlApply.cpp
    src/model-behaviours/Lights/LightLayerManager.cpp
    src/model-behaviours/Lights/LightSwitch.cpp
    src/model-behaviours/Matching/ArticleInstanceChangeReading.cpp
    src/model-behaviours/Matching/EMatchSceneObjectAction.cpp
    src/model-behaviours/Materials/ArticleInstanceOptionChangedMaterial.cpp
    src/model-behaviours/Materials/ArticleInstanceOptionChangedMaterialBySKUExtended.cpp
    src/model-behaviours/Materials/MaterialMaskDirectionHelper.cpp
    src/model-behaviours/Transforms/ArticleInstanceOptionChangedDimension.cpp
    src/model-behaviours/Transforms/TransformValueBlock.cpp
    src/model-behaviours/Visibility/ArticleInstanceOptionChangedSetActiveByState.cpp)
zelvar_unity_group(zelvar_core 11
    src/ar/Tracking/ArSessionManager.cpp
    src/model-behaviours/Lights/ArticleInstanceOptionChangedSetLightControl.cpp
    src/model-behaviours/Materials/ArticleInstanceOptionChangedMaterialBySKUExtended2.cpp
    src/model-behaviours/Transforms/ArticleInstanceOptionChangedDimensionScale.cpp
    src/model-behaviours/Visibility/TaggedObjectSetActive.cpp
    src/rendering/ArticleSelectionVisualisation.cpp
    src/rendering/ArticleSelectionVisualisationOutline.cpp
    src/rendering/DynamicResolution.cpp
    src/rendering/DynamicResolutionSteps.cpp
    src/rendering/Lightmaps/LightmapParams.cpp
    src/rendering/OutlineObjects.cpp
    src/rendering/ReflectionProbeManager.cpp
    src/rendering/ScreenResolution.cpp
    src/rendering/SelectionIndicator.cpp
    src/rendering/ShaderKeywords.cpp
    src/rendering/UIArticleSelectionBrackets.cpp)
zelvar_unity_group(zelvar_core 12
    src/model-behaviours/Materials/ArticleInstanceOptionChangedMaterialAssignable.cpp
    src/sharing/ArticleInstanceConfigIterator.cpp
    src/sharing/ExternalSharing.cpp
    src/sharing/ExternalShoppingCart.cpp
    src/sharing/GeneralSharing.cpp
    src/sharing/GetDirectLink.cpp
    src/sharing/MailUtility.cpp
    src/sharing/QRCode.cpp
    src/sharing/ShortLinkClient.cpp
    src/sharing/SkuScreenshots.cpp
    src/sharing/SpecSheet.cpp
    src/sharing/URLFunctions.cpp
    src/sharing/WebGLArticleConfigurationCom.cpp
    src/ui/AnimOnEnable.cpp
    src/ui/ArticleSelectionCards.cpp
    src/ui/ArticleSelectionMenu.cpp)
zelvar_unity_group(zelvar_core 13
    src/model-behaviours/Materials/ArticleInstanceOptionChangedMaterialBySKU.cpp
    src/sharing/SpecSheetDownload.cpp
    src/ui/ConfigurationPanelDemo.cpp
    src/ui/UIAnimationSlider.cpp
    src/ui/UIColorArrayAlign.cpp
    src/ui/UIColorFrame.cpp
    src/ui/UIColorPanel.cpp
    src/ui/UIConfigMenuTable.cpp
    src/ui/UIConfigurationMenu.cpp
    src/ui/UIElements.cpp
    src/ui/UIInfoMenu.cpp
    src/ui/UIListArrayAlign.cpp
    src/ui/UIListItem.cpp
    src/ui/UIListPanel.cpp
    src/ui/UIMainPanelContent.cpp
    src/ui/UIMainPanelTemplates.cpp)
zelvar_unity_group(zelvar_core 14
    src/model-behaviours/Transforms/ArticleInstanceOptionChangedReparentTransform.cpp
    src/ui/UIMenuItem.cpp
    src/ui/UIOpenClosePropertyPanel.cpp
    src/ui/UIOverlayFullText.cpp
    src/ui/UIPropertyPanel.cpp
    src/ui/UIScalingMenu.cpp
    src/ui/UITextLengthLimiter.cpp
    src/ui/UITextTools.cpp
    src/ui/UIToggleMultiStateButtons.cpp
    src/ui/UiSetActiveObjectsOnDisable.cpp)
zelvar_unity_group(zelvar_pack 0
    apps/zelvar-pack/pack/Colour.cpp
    apps/zelvar-pack/pack/Geometry.cpp
    apps/zelvar-pack/pack/ModelSource.cpp
    apps/zelvar-pack/pack/PackBuild.cpp
    apps/zelvar-pack/pack/PackInfo.cpp
    apps/zelvar-pack/pack/PackageSource.cpp
    apps/zelvar-pack/pack/Preview.cpp
    apps/zelvar-pack/pack/Text.cpp)
zelvar_unity_group(engine_tests 0
    tests/engine/ar/ArScenarioTest.cpp
    tests/engine/ar/SimulatedArEngineTest.cpp
    tests/engine/core/EventTest.cpp
    tests/engine/core/TransformTest.cpp
    tests/engine/data/ContentHashTest.cpp
    tests/engine/gpu/GltfRenderTest.cpp
    tests/engine/gpu/ResolutionScalerTest.cpp
    tests/engine/input/GlfwInputSourceTest.cpp
    tests/engine/net/HttpClientTest.cpp
    tests/engine/package/GltfModelTest.cpp
    tests/engine/package/PackageManifestTest.cpp
    tests/engine/package/PackageTestLod.cpp
    tests/engine/platform/DownloadCacheTest.cpp
    tests/engine/platform/FilesTest.cpp
    tests/engine/platform/FoldersTest.cpp
    tests/engine/platform/FrameLoopTest.cpp)
zelvar_unity_group(engine_tests 1
    tests/engine/core/DestroyTest.cpp
    tests/engine/core/LifecycleTest.cpp
    tests/engine/core/LookupTest.cpp
    tests/engine/core/RoutineTest.cpp)
zelvar_unity_group(engine_tests 2
    tests/engine/core/EnumTest.cpp
    tests/engine/package/PackageValidatorTest.cpp
    tests/engine/platform/OpenUrlTest.cpp
    tests/engine/platform/RandomTest.cpp
    tests/engine/scene/DataAssetTest.cpp
    tests/engine/text/FontTest.cpp)
zelvar_unity_group(engine_tests 3
    tests/engine/input/EventInputSourceTest.cpp
    tests/engine/physics/ColliderTest.cpp
    tests/engine/platform/JsonTest.cpp
    tests/engine/platform/PreferenceStoreTest.cpp
    tests/engine/platform/ResourcesTest.cpp
    tests/engine/render/CameraTest.cpp
    tests/engine/render/GpuResourceProviderTest.cpp
    tests/engine/render/LodGroupTest.cpp
    tests/engine/render/MaterialTest.cpp
    tests/engine/render/MeshRendererTest.cpp)
zelvar_unity_group(engine_tests 4
    tests/engine/package/PackageTestMaterials.cpp
    tests/engine/package/PackageTestRender.cpp)
zelvar_unity_group(engine_tests 5
    tests/engine/scene/BoundEventTest.cpp
    tests/engine/scene/ComponentRegistryTest.cpp
    tests/engine/scene/FieldCodecTest.cpp
    tests/engine/scene/InstantiateTest.cpp
    tests/engine/scene/SceneFileTest.cpp
    tests/engine/scene/SceneManagerTest.cpp
    tests/engine/scene/TemplateAssetTest.cpp)
zelvar_unity_group(engine_tests 6
    tests/engine/ui/EventSystemTest.cpp
    tests/engine/ui/InputFieldTest.cpp
    tests/engine/ui/LayoutTest.cpp
    tests/engine/ui/TextWidgetTest.cpp
    tests/engine/ui/UiSceneFileTest.cpp)
zelvar_unity_group(zelvar_tests 0
    tests/src/BCamera/CameraTemplateTest.cpp
    tests/src/BFileIO/URIBuilderTest.cpp
    tests/src/BPreferences/PreferenceManagerTest.cpp
    tests/src/BUtilities/FloatTextTest.cpp
    tests/src/Zelvar/ArticlePrefab/Checking/ArticleConfigCheckerTest.cpp
    tests/src/Zelvar/Model/ArticleStringTableFileTest.cpp
    tests/src/Zelvar/Model/ArticleStringTableTest.cpp
    tests/src/app/ConsentScreenPictureTest.cpp
    tests/src/app/SceneLoaderTest.cpp
    tests/src/app/ShippedScenesTest.cpp
    tests/src/app/StartupFlowTest.cpp
    tests/src/app/ViewRigTest.cpp
    tests/src/sharing/QRCodeTest.cpp
    tests/src/sharing/SpecSheetTest.cpp)
zelvar_unity_group(zelvar_tests 1
    tests/src/BCamera/EngineCameraLensTest.cpp
    tests/src/ui/ArticleSelectionMenuTest.cpp)
zelvar_unity_group(zelvar_tests 2
    tests/src/BUI/BinaryStateTest.cpp
    tests/src/BUI/MultiStateButtonTest.cpp
    tests/src/BUI/TransitionTest.cpp
    tests/src/BUI/UIBlockingTest.cpp)
zelvar_unity_group(zelvar_tests 3
    tests/src/BUtilities/HelpersTest.cpp
    tests/src/BUtilities/SingletonTest.cpp)
zelvar_unity_group(zelvar_tests 4
    tests/src/BUtilities/Localisation/LanguageFileCheckTest.cpp
    tests/src/BUtilities/Localisation/LocalisationDataTest.cpp)
zelvar_unity_group(zelvar_tests 5
    tests/src/BUtilities/Localisation/LocalisationManagerTest.cpp
    tests/src/BUtilities/Localisation/UILocalisedTextTest.cpp)
zelvar_unity_group(zelvar_tests 6
    tests/src/Zelvar/ArticlePrefab/Catalogue/ArticlePrefabVocabularyTest.cpp
    tests/src/Zelvar/ArticlePrefab/Format/ArticlePrefabDocumentValidationTest.cpp
    tests/src/Zelvar/ArticlePrefab/MaterialData/ArticlePrefabMaterialDataTest.cpp)
zelvar_unity_group(zelvar_tests 7
    tests/src/Zelvar/ArticlePrefab/Format/ArticlePrefabConfigDataTest.cpp
    tests/src/Zelvar/Filters/SKUNeedleSearcherTest.cpp
    tests/src/Zelvar/Instance/ArticleInstanceConfigWalkTest.cpp
    tests/src/Zelvar/Instance/ArticleInstanceConfigurationJSONParserTest.cpp
    tests/src/Zelvar/Instance/ArticleInstanceLargeArticleTest.cpp
    tests/src/Zelvar/Model/ArticleConfigurationTest.cpp
    tests/src/Zelvar/SKU/ArticleSKUTest.cpp
    tests/src/Zelvar/SKU/InsertionOrderedMapTest.cpp)
zelvar_unity_group(zelvar_tests 8
    tests/src/Zelvar/ArticlePrefab/Loading/ArticlePrefabAssetLoaderTest.cpp
    tests/src/Zelvar/ArticlePrefab/Loading/ArticlePrefabLoaderTest.cpp
    tests/src/Zelvar/ArticlePrefab/Loading/ArticleServerFaultsTest.cpp)
zelvar_unity_group(zelvar_tests 9
    tests/src/Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationCustomLoaderTest.cpp
    tests/src/Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationDocumentLoaderTest.cpp
    tests/src/Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationLoaderTest.cpp)
zelvar_unity_group(zelvar_tests 10
    tests/src/Zelvar/ArticlePrefab/Spawning/ArticlePrefabSpawnerSingleViewTest.cpp
    tests/src/Zelvar/Presets/ArticleInstancePresetStoreTest.cpp)
zelvar_unity_group(zelvar_tests 11
    tests/src/Zelvar/Configurator/FurnitureConfiguratorTest.cpp
    tests/src/Zelvar/Menu/MenuBuilderTest.cpp)
zelvar_unity_group(zelvar_tests 12
    tests/src/Zelvar/Filters/StringNeedleSearcherTest.cpp
    tests/src/Zelvar/Model/ArticleConfigurationOptionTest.cpp)
zelvar_unity_group(zelvar_tests 13
    tests/src/Zelvar/Instance/ArticleConfiguratorTest.cpp
    tests/src/Zelvar/Instance/ArticleInstanceReadTest.cpp
    tests/src/Zelvar/Instance/ArticleInstanceTemplateTest.cpp
    tests/src/Zelvar/Instance/ArticleInstanceValidationTest.cpp
    tests/src/Zelvar/Instance/ArticleInstanceWrapperCustomizedTest.cpp)
zelvar_unity_group(zelvar_tests 14
    tests/src/app/ArScreenTest.cpp
    tests/src/app/ConfiguratorScreenTableTest.cpp)
zelvar_unity_group(zelvar_tests 15
    tests/src/app/ConfiguratorPictureTest.cpp
    tests/src/ui/MainPanelFileTest.cpp
    tests/src/ui/MainPanelTest.cpp
    tests/src/ui/PanelWidgetsTest.cpp
    tests/src/ui/TextWidgetsTest.cpp)
zelvar_unity_group(zelvar_tests 16
    tests/src/app/PlatformLayoutTest.cpp
    tests/src/app/ZelvarAppSettingsTest.cpp)
zelvar_unity_group(zelvar_tests 17
    tests/src/ar/Light/LightEstimationTest.cpp
    tests/src/ar/Placement/ArPlacementComponentsTest.cpp
    tests/src/ar/Tracking/DeviceTrackingTest.cpp)
zelvar_unity_group(zelvar_tests 18
    tests/src/ar/Placement/FurniturePlacerTest.cpp
    tests/src/ar/Placement/PlacementPixelsTest.cpp)
zelvar_unity_group(zelvar_tests 19
    tests/src/model-behaviours/Matching/NotificationTest.cpp
    tests/src/model-behaviours/Materials/MaterialTemplateTest.cpp
    tests/src/model-behaviours/Transforms/DimensionTest.cpp
    tests/src/model-behaviours/Transforms/TransformTest.cpp)
zelvar_unity_group(zelvar_tests 20
    tests/src/rendering/BakedLightingComponentsTest.cpp
    tests/src/rendering/DynamicResolutionTest.cpp
    tests/src/rendering/RenderingComponentsTest.cpp
    tests/src/rendering/SelectionVisualisationTest.cpp)
zelvar_unity_group(zelvar_tests 21
    tests/src/sharing/ArticleInstanceConfigIteratorTest.cpp
    tests/src/sharing/ExternalShoppingCartTest.cpp
    tests/src/sharing/HostPageBridgeTest.cpp
    tests/src/sharing/MailAndShortLinkTest.cpp
    tests/src/sharing/SharingComponentsFileTest.cpp
    tests/src/sharing/SpecSheetDownloadTest.cpp)
zelvar_unity_group(zelvar_tests 22
    tests/src/ui/ConfigurationPanelsTest.cpp
    tests/src/ui/UIConfigMenuTableTest.cpp)
zelvar_unity_group(zelvar_pack_tests 0
    tests/cli/pack/GeometryTest.cpp
    tests/cli/pack/PackageSourceTest.cpp
    tests/cli/pack/PreviewTest.cpp
    tests/cli/pack/TextureTest.cpp)

#include "PackageTemplates.h"

#include "engine/package/Package.h"
#include "engine/scene/TemplateAsset.h"

#include <functional>
#include <map>

namespace engine::detail {

namespace {

// Keeps every package file it opened for references open, by path, so that every template of
// one package shares the package's materials and data assets.
class PackageTemplateFiles final : public PackageTemplateLoader {
public:
    ~PackageTemplateFiles() override { TemplateAsset::setPackageLoader(nullptr); }

    std::shared_ptr<ObjectTemplate> loadTemplate(World& world, const std::string& path,
                                                 const std::string& templateName,
                                                 const ComponentRegistry& registry) override {
        // A package that cannot be opened, or lacks the template, is logged by the package.
        Package* package = open(path);
        if (!package) {
            return nullptr;
        }
        return std::move(package->loadTemplate(world, templateName, registry).objectTemplate);
    }

    void closePackages() override { m_packages.clear(); }

private:
    // The package, opened on first use; null when it cannot be opened.
    Package* open(const std::string& path) {
        if (auto found = m_packages.find(path); found != m_packages.end()) {
            return found->second.get();
        }
        PackageOpenResult opened = Package::openFile(path);
        if (!opened) {
            return nullptr;
        }
        return m_packages.emplace(path, std::move(opened.package)).first->second.get();
    }

    std::map<std::string, std::unique_ptr<Package>, std::less<>> m_packages;
};

} // namespace

void installPackageTemplates() {
    static PackageTemplateFiles loader;
    TemplateAsset::setPackageLoader(&loader);
}

} // namespace engine::detail

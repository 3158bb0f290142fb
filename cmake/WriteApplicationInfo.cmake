# Writes the application-info resource: the build's version, company and a per-build hash.
# The hash is derived from the source revision (and the uncommitted changes, if any), so the same
# sources always give the same hash and any change of the sources gives a new one. It is a
# positive decimal number that fits a signed 32-bit integer.

set(revision "")
set(build_number "0")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
    execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse HEAD WORKING_DIRECTORY "${SOURCE_DIR}"
        OUTPUT_VARIABLE revision OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND "${GIT_EXECUTABLE}" rev-list --count HEAD WORKING_DIRECTORY "${SOURCE_DIR}"
        OUTPUT_VARIABLE build_number OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND "${GIT_EXECUTABLE}" diff HEAD WORKING_DIRECTORY "${SOURCE_DIR}"
        OUTPUT_VARIABLE changes ERROR_QUIET)
    if(changes)
        string(SHA1 changes_hash "${changes}")
        string(APPEND revision "${changes_hash}")
    endif()
endif()
if(NOT build_number)
    set(build_number "0")
endif()
if(NOT revision)
    set(revision "unversioned")
endif()

string(SHA1 digest "${revision}")
string(SUBSTRING "${digest}" 0 7 digest_head)
math(EXPR hash "0x${digest_head}" OUTPUT_FORMAT DECIMAL)
if(hash EQUAL 0)
    set(hash 1)
endif()

set(content "{
    \"_sHash\": \"${hash}\",
    \"_sVersionMajor\": \"${VERSION_MAJOR}\",
    \"_sVersionMinor\": \"${VERSION_MINOR}\",
    \"_sVersionName\": \"Zelvar\",
    \"_sVersionDescription\": \"Product configurator for furniture and lamps\",
    \"_sCompany\": \"Brenvik Systems GmbH\",
    \"_sProductName\": \"Zelvar\",
    \"_sBundleIdentifier\": \"com.brenvik.zelvar\",
    \"_sBuildNumber\": \"${build_number}\"
}
")
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" previous)
endif()
if(NOT previous STREQUAL content)
    file(WRITE "${OUTPUT}" "${content}")
endif()

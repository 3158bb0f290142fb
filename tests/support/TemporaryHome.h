#pragma once
// Points HOME and XDG_CONFIG_HOME at a fresh temporary folder while it lives, so that per-user
// folders (pictures, settings) land there; the old values come back at the end.

#include "TempFolder.h"

#include <cstdlib>
#include <optional>
#include <string>

class TemporaryHome {
public:
    TemporaryHome() : m_home(saved("HOME")), m_config(saved("XDG_CONFIG_HOME")) {
        setenv("HOME", temp.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", temp.file("config").c_str(), 1);
    }
    ~TemporaryHome() {
        restore("HOME", m_home);
        restore("XDG_CONFIG_HOME", m_config);
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    TempFolder temp;

private:
    static std::optional<std::string> saved(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    std::optional<std::string> m_home;
    std::optional<std::string> m_config;
};

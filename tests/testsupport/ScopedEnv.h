#pragma once

#include <stdlib.h>
#include <time.h>

#include <map>
#include <optional>
#include <string>

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const char* name, const std::string& value) { set(name, value.c_str()); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() { restore(); }

    // A null value unsets the variable.
    void set(const char* name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = ::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }

    void restore() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        saved_.clear();
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// The process's time zone for one test (POSIX rules such as "CET-1CEST,M3.5.0,M10.5.0/3"
// or a zone name).
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) : env_("TZ", zone) { ::tzset(); }
    ~ZoneScope() {
        env_.restore();
        ::tzset();
    }

private:
    ScopedEnv env_;
};

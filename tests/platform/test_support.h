// Shared helpers of the engine tests: a world with a temporary scene folder, and log capture.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "log.h"
#include "world.h"

namespace testing_support {

// Captures every log line while alive.
class LogCapture {
public:
    LogCapture() {
        id_ = engine::DefaultLog().AddSink([this](engine::LogLevel l, std::string_view t) {
            (l == engine::LogLevel::Error ? errors : infos).emplace_back(t);
        });
    }
    ~LogCapture() { engine::DefaultLog().RemoveSink(id_); }
    bool HasError(std::string_view part) const {
        for (auto& e : errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> errors, infos;

private:
    int id_;
};

// A folder of scene files for one test.
class SceneDir {
public:
    SceneDir() {
        path_ = std::filesystem::temp_directory_path() /
                ("gloomhold-scenes-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::create_directories(path_);
    }
    ~SceneDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    void Write(const std::string& fileName, const std::string& text) const {
        std::ofstream(path_ / fileName) << text;
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    inline static int counter_ = 0;
};

inline void Frames(engine::World& w, int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) w.RunFrame(dt);
}

}  // namespace testing_support

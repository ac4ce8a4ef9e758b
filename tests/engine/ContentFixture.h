#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/EngineComponents.h"
#include "engine/content/ResourcesStore.h"
#include "engine/core/Time.h"
#include "tests/engine/ContentTestTypes.h"

// A private content folder and registry per test, so nothing depends on the shipped content.
class ContentFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::RegisterEngineComponents(registry);
        contenttest::RegisterTestTypes(registry);
        static int counter = 0;
        root = std::filesystem::temp_directory_path() /
               ("quorvane-content-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "templates");
        std::filesystem::create_directories(root / "records");
        previousRoot = engine::ResourcesStore::ContentRoot();
        engine::ResourcesStore::SetRegistry(registry);
        engine::ResourcesStore::SetContentRoot(root);
        engine::ResourcesStore::Clear();
    }
    void TearDown() override {
        engine::ResourcesStore::Clear();
        engine::ResourcesStore::SetRegistry(engine::ComponentRegistry::Instance());
        engine::ResourcesStore::SetContentRoot(previousRoot);
        std::filesystem::remove_all(root);
    }

    void Write(const std::filesystem::path& relative, const std::string& text) const {
        std::filesystem::create_directories((root / relative).parent_path());
        std::ofstream(root / relative, std::ios::binary) << text;
    }
    void WriteTemplate(const std::string& name, const std::string& text) const {
        Write("templates/" + name + ".json", text);
    }
    void WriteRecord(const std::string& name, const std::string& text) const { Write("records/" + name + ".json", text); }
    void WriteScene(const std::string& text) const { Write("scene.json", text); }
    std::string TemplateFile(const std::string& name) const { return (root / "templates" / (name + ".json")).string(); }
    std::string RecordFile(const std::string& name) const { return (root / "records" / (name + ".json")).string(); }

    engine::ComponentRegistry registry;
    std::filesystem::path root;
    std::filesystem::path previousRoot;
};

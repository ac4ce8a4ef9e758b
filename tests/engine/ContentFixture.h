/*
 * Gives each test a fresh registry, filled with engine and test types before the content folder is
 * opened with it, and closes the folder afterwards.
 */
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
#include "tests/support/ContentFolder.h"

// A private content folder and registry per test, so nothing depends on the shipped content.
class ContentFixture : public ::testing::Test, protected testsupport::ContentFolder {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::RegisterEngineComponents(registry);
        contenttest::RegisterTestTypes(registry);
        OpenContentFolder(registry, "quorvane-content");
    }
    void TearDown() override {
        CloseContentFolder();
    }

    // Members outlive TearDown, so the registry still exists while the folder is being closed.
    engine::ComponentRegistry registry;
};

#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {
class ComponentRegistry;
}

namespace testsupport {

// A content folder of the test's own (with empty templates/ and records/), made the content root
// with the test's registry, so nothing depends on the shipped content. A fixture derives from it,
// opens it in SetUp and closes it in TearDown, where the previous root and the process's registry
// come back and the folder goes.
class ContentFolder {
protected:
    void OpenContentFolder(engine::ComponentRegistry& registry, std::string_view stem = "quorvane-content");
    void CloseContentFolder();

    void Write(const std::filesystem::path& relative, const std::string& text) const;
    void WriteTemplate(const std::string& name, const std::string& text) const;
    void WriteRecord(const std::string& name, const std::string& text) const;
    std::filesystem::path WriteScene(const std::string& text) const;
    std::string TemplateFile(const std::string& name) const;
    std::string RecordFile(const std::string& name) const;

    std::filesystem::path root;
    std::filesystem::path previousRoot;
};

} // namespace testsupport

/*
 * Turns a front end into a way from scene to pixels: the constructor opens it with a one-frame
 * limit and a screenshot path, Draw runs that frame and decodes the PNG it wrote, and the
 * destructor closes it and deletes the file.
 */
#include "platform/sdl/tests/OffscreenWindow.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <system_error>

#include <stb_image.h>

OffscreenWindow::OffscreenWindow(platform::WindowOptions options) {
    static int made = 0;
    // The process id keeps parallel test runs apart, the counter the windows within one process.
    _shot = std::filesystem::temp_directory_path() / ("quorvane-offscreen-" + std::to_string(::getpid()) + "-" + std::to_string(made++) + ".png");
    options.samples = 0;
    options.audio = false;
    options.frames = 1;
    options.screenshotPath = _shot.string();
    _frontEnd = std::make_unique<platform::WindowedFrontEnd>();
    // A null front end marks the failed opening, so check IsOpen before calling Draw.
    if (!_frontEnd->Open(options, _openError)) _frontEnd.reset();
}

OffscreenWindow::~OffscreenWindow() {
    _frontEnd.reset();
    // With an error code, remove reports failure without throwing, which a destructor must not do.
    std::error_code ignored;
    std::filesystem::remove(_shot, ignored);
}

OffscreenWindow::Frame OffscreenWindow::Draw(engine::Scene& scene) {
    EXPECT_EQ(_frontEnd->Run(scene), 0);
    Frame frame;
    int channels = 0;
    // The final 3 asks for RGB whatever channels the file has, matching the three bytes a pixel in
    // Frame.
    unsigned char* data = stbi_load(_shot.string().c_str(), &frame.width, &frame.height, &channels, 3);
    EXPECT_NE(data, nullptr) << "the screenshot " << _shot << " could not be read";
    if (!data) return {};
    frame.rgb.assign(data, data + static_cast<std::size_t>(frame.width) * frame.height * 3);
    stbi_image_free(data);
    return frame;
}

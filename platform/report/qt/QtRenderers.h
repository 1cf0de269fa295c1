#pragma once
// The Qt implementations of the report outputs: PDF through QPdfWriter,
// printing through QPrinter (CUPS), and the print preview window.
#include <memory>
#include <string>

#include "report/PageRenderer.h"
#include "report/PrintPreview.h"

namespace report::qt {

// Installs the Qt page renderer (PDF, printing) and, when `withPreview`, the
// preview window as the preview host. Makes a QGuiApplication when none exists.
void installQtRenderers(bool withPreview = true);

// Where the preview window keeps its size, zoom and thumbnail choice (an
// INI file of the user's); empty, the default, keeps nothing.
void setPreviewSettingsFile(const std::string& path);

// Once the event loop has had a moment to itself, builds the installed Qt
// preview host's window, so that even the program's first preview opens on
// a window already made. Call it when the program's own window shows.
void preparePreviewWhenIdle();

std::unique_ptr<PageRenderer> makeQtPageRenderer();
std::shared_ptr<PreviewHost> makeQtPreviewHost();

}  // namespace report::qt

#pragma once
// Icons and pictures by the names the layouts use ("~attach.ico",
// "Lookup.ico", "~pdf.png", "Jc.ico") or by a file name. One table maps each
// name the system uses to an image: a file shipped in resources/icons/ or an
// icon of the installed theme (Adwaita, Debian package adwaita-icon-theme).
// A name the table does not know gives no file: the control then shows
// nothing in its place.
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// The table's key of a name: lower case, without a leading '~', a folder or
// the extension ("~Checkoff.ICO" → "checkoff").
std::string iconKey(std::string_view name);
// The image file of an icon name; empty when it has none.
std::string iconFile(std::string_view name);
// A picture for an image control: a name of the table ("~nophoto.gif"), or
// a file written the program's way (".\Logo.png", "C:\Forms\logo.png") or
// the host's way. Empty when no such file exists.
std::string imageFile(std::string_view name);
// Every key of the table.
std::vector<std::string> knownIconNames();
// Width and height in pixels read from a PNG, GIF, BMP, JPEG or ICO file's
// header; false when the file cannot be read as one of them.
bool imageSize(const std::string& file, int& width, int& height);
// Folders searched for shipped icons (tests add their own).
void addIconFolder(std::string folder);

}  // namespace ui

#pragma once

#include <string>

// Paths that come from outside (a state document, a chooser, a remembered
// folder). Only absolute paths count: an old document's Windows paths, and
// paths relative to wherever the host runs, name nothing here. Only regular
// files are opened, never folders, pipes or devices, whose reads could block
// or never end.
bool isOutsideRegularFile (const std::string& path);
bool isOutsideFileOrFolder (const std::string& path);

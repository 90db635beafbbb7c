#pragma once

// The core's UTF-8 strings as Qt strings.

#include <string>

#include <QString>

namespace kirvo {

inline QString qText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace kirvo

#pragma once

#include <QString>

#include <string>

// Small helpers both windows use to build their controls.
namespace tavrin {

inline QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

inline std::string S(const QString& text) {
    return text.toStdString();
}

// Names a control (its object name is the control's name in the window's layout) and puts
// it at its place and size in the client area.
template <typename T>
T* Place(T* widget, const char* name, int x, int y, int w, int h) {
    widget->setObjectName(QString::fromUtf8(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

}  // namespace tavrin

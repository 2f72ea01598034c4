#pragma once

// A label that holds a file path as the bytes stored in the settings file.
// Linux file names need not be UTF-8: the label shows a decoded form (bytes
// that are not UTF-8 as replacement marks), while path() keeps the bytes
// exactly, so that a path the user never touched is written back unchanged.

#include <QLabel>
#include <string>

class PathLabel : public QLabel {
    Q_OBJECT

public:
    explicit PathLabel(QWidget* parent);

    const std::string& path() const { return m_path; }
    // Shows the path and sizes the label to it.
    void setPath(std::string path);

private:
    std::string m_path;
};

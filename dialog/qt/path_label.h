#pragma once

// A label that holds a file path as the bytes stored in the settings file.
// Linux file names need not be UTF-8: the label shows a decoded form (bytes
// that are not UTF-8 as replacement marks), while path() keeps the bytes
// exactly, so that a path the user never touched is written back unchanged.
// A path longer than the room up to its parent's right edge is shortened in
// the middle, so that the file's name stays in sight; its tooltip holds the
// whole path.

#include <QLabel>
#include <string>

class PathLabel : public QLabel {
    Q_OBJECT

public:
    explicit PathLabel(QWidget* parent);

    const std::string& path() const { return m_path; }
    // The whole path as shown, before any shortening.
    const QString& fullText() const { return m_fullText; }
    // Shows the path and sizes the label to it.
    void setPath(std::string path);

protected:
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void showFitted();

    std::string m_path;
    QString m_fullText;
};

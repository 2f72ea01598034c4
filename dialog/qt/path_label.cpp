#include "dialog/qt/path_label.h"

PathLabel::PathLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void PathLabel::setPath(std::string path)
{
    m_path = std::move(path);
    setText(QString::fromStdString(m_path));
    adjustSize();
}

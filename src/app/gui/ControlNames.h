#pragma once

#include <QString>
#include <QStringView>
#include <initializer_list>

class QWidget;

// The name a box without a label of its own is read by: the field it holds.
struct FieldName
{
    QStringView box; // object name
    QStringView name;
};

// What a screen reader reads for each control of a window, settled once the
// window is built. A box is read by the label before it in its row of the
// window's layouts: the label becomes its buddy. A label standing between two
// boxes ("-至-") joins on to the name of the box before it ("廠商編號 -至-").
// Boxes without a label are named from fields; a button without a caption
// by its tool tip; a grid by the caption of the tab page it lies on, or by
// the window's name (its title). Names given in code stay; captions are read without
// the "&" of their access keys.
void NameControls(QWidget* window, std::initializer_list<FieldName> fields = {});

// A caption as it is read: the access-key "&" dropped, "&&" read as "&".
QString CaptionText(const QString& caption);

// The name a screen reader reads for a control (Qt's own rules: its given
// name, else its label's or caption's text).
QString AccessibleNameOf(QWidget* control);

#pragma once

#include <QComboBox>
#include <QString>
#include <QVariant>

#include "data/dataset.h"

namespace korvet {

// A drop-down chooser over a dataset (key field, shown field). It keeps its choice by key:
// after the dataset is reopened it shows the row with the same key again, or nothing.
class LookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit LookupCombo(QWidget* parent = nullptr);
    void setSource(Dataset* ds, const QString& keyField, const QString& listField);
    // Reads the rows of the open dataset again, keeping the chosen key.
    void reload();
    // The chosen key (invalid when nothing is chosen).
    QVariant keyValue() const;
    void setKeyValue(const QVariant& key);
    // The text shown (empty when nothing is chosen).
    QString shownText() const;

private:
    Dataset* ds_ = nullptr;
    QString keyField_;
    QString listField_;
};

}  // namespace korvet

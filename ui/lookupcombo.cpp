/*
 * Fills a combo box from dataset rows, with the list field as item text and the key field as item
 * data. reload captures the current key before clearing and restores it afterwards through
 * setKeyValue, which matches against item data.
 */
#include "ui/lookupcombo.h"

namespace korvet {

LookupCombo::LookupCombo(QWidget* parent) : QComboBox(parent) {
    setMaxVisibleItems(10);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(30);
}

void LookupCombo::setSource(Dataset* ds, const QString& keyField, const QString& listField) {
    ds_ = ds;
    keyField_ = keyField;
    listField_ = listField;
    reload();
}

void LookupCombo::reload() {
    const QVariant key = keyValue();
    // Signals are blocked, so clearing, refilling and resetting to -1 report no passing index
    // changes; only the final setKeyValue can.
    blockSignals(true);
    clear();
    if (ds_ && ds_->isOpen()) {
        const int k = ds_->fieldIndex(keyField_);
        const int l = ds_->fieldIndex(listField_);
        for (int r = 0; r < ds_->recordCount(); ++r)
            addItem(ds_->cell(r, l).toString(), ds_->cell(r, k));
    }
    setCurrentIndex(-1);
    blockSignals(false);
    if (key.isValid())
        setKeyValue(key);
}

QVariant LookupCombo::keyValue() const {
    return currentIndex() >= 0 ? itemData(currentIndex()) : QVariant();
}

void LookupCombo::setKeyValue(const QVariant& key) {
    int found = -1;
    if (key.isValid() && !key.isNull()) {
        bool ok1 = false;
        const double k = key.toDouble(&ok1);
        for (int i = 0; i < count(); ++i) {
            bool ok2 = false;
            const double v = itemData(i).toDouble(&ok2);
            // Compares as numbers when both sides convert, so key 5 finds item data "5.0";
            // otherwise compares as text.
            if ((ok1 && ok2) ? v == k : itemData(i).toString() == key.toString()) {
                found = i;
                break;
            }
        }
    }
    setCurrentIndex(found);
}

QString LookupCombo::shownText() const {
    return currentIndex() >= 0 ? currentText() : QString();
}

}  // namespace korvet

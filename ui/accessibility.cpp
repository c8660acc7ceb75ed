// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QList>

namespace quorvane {

namespace {

// A combo box as Qt presents it — the list it drops down, its text box when
// it is editable, its current text as the value — but named by its
// accessible name.
class NamedComboBox : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Value ? box()->currentText() : QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = box()->view()->isVisible();
        state.editable = box()->isEditable();
        return state;
    }
    int childCount() const override { return int(parts().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QObject*> all = parts();
        return index >= 0 && index < all.size() ? QAccessible::queryAccessibleInterface(all[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? int(parts().indexOf(child->object())) : -1;
    }
    QStringList actionNames() const override
    {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == showMenuAction())
            box()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
    QList<QObject*> parts() const
    {
        QList<QObject*> all{box()->view()};
        if (QLineEdit* edit = box()->lineEdit())
            all << edit;
        return all;
    }
};

// A container that leaves its hidden children out.
class ShownChildren : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override { return int(shown().size()); }
    QAccessibleInterface* child(int index) const override { return shown().value(index); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return int(shown().indexOf(const_cast<QAccessibleInterface*>(child)));
    }

private:
    // Qt's own choice of children, less those that would not show with it.
    QList<QAccessibleInterface*> shown() const
    {
        QList<QAccessibleInterface*> children;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
            QAccessibleInterface* child = QAccessibleWidget::child(i);
            const auto* control = child ? qobject_cast<const QWidget*>(child->object()) : nullptr;
            if (child && (!control || control->isVisibleTo(widget())))
                children << child;
        }
        return children;
    }
};

// Asked for each class of an object from the most derived up; the classes
// left to Qt get nullptr. Neither of the classes answered here is asked for
// while a widget is being destroyed, when its class is QWidget alone.
QAccessibleInterface* accessibleOf(const QString& className, QObject* object)
{
    if (className == QLatin1String(ClientArea::staticMetaObject.className()))
        return new ShownChildren(static_cast<QWidget*>(object));
    auto* box = className == QLatin1String("QComboBox") ? static_cast<QComboBox*>(object) : nullptr;
    if (box && !box->accessibleName().isEmpty())
        return new NamedComboBox(box);
    return nullptr;
}

}  // namespace

void installAccessibleNames()
{
    QAccessible::installFactory(&accessibleOf);
}

}  // namespace quorvane

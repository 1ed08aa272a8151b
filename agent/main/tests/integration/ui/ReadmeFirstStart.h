#pragma once
// The first start as the repository's README tells it, for the test that
// follows it: the words its steps quote (the texts a person reads on the
// windows), taken one by one as the test takes each step, and the widgets
// a person finds by those words.
#include "agent/ui/config/CustomConfigFrame.h"
#include "testing/TestFiles.h"
#include "testing/TreePaths.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

namespace FirstCallTest {

class ReadmeFirstStart {
public:
    // The double-quoted words of the README's list that starts with "A
    // first start", in order; none when it has no such list.
    ReadmeFirstStart()
    {
        const QString readme = QString::fromStdString(TestFiles::ReadFileText(TestTree::SourcePath("README.md")));
        const int start = readme.indexOf("A first start");
        if (start < 0)
            return;
        const int end = readme.indexOf("\n\n", start);
        const QString steps = readme.mid(start, end < 0 ? -1 : end - start);
        QRegularExpressionMatchIterator quoted = QRegularExpression("\"([^\"]+)\"").globalMatch(steps);
        while (quoted.hasNext())
            m_words << quoted.next().captured(1).simplified();
    }

    // The step a person takes next names these words.
    ::testing::AssertionResult Take(const QString& words)
    {
        if (m_next >= m_words.size())
            return ::testing::AssertionFailure() << "the README's steps end before \"" << words.toStdString() << "\"";
        if (m_words[m_next] != words)
            return ::testing::AssertionFailure() << "the README's next step names \"" << m_words[m_next].toStdString()
                                                 << "\", not \"" << words.toStdString() << "\"";
        ++m_next;
        return ::testing::AssertionSuccess();
    }

    // The words no step has taken yet.
    QStringList Left() const { return m_words.mid(m_next); }

private:
    QStringList m_words;
    int m_next = 0;
};

// A text as a person reads it: without the left-to-right mark the settings
// labels start with and a button's shortcut marker.
inline QString AsRead(QString text)
{
    return text.remove(QChar(0x200E)).remove('&').simplified();
}

// The visible button under `root` that reads `words` and takes a click
// (the first one, in the widget tree's order); null when there is none.
inline QAbstractButton* ButtonReading(QWidget& root, const QString& words)
{
    for (QAbstractButton* button : root.findChildren<QAbstractButton*>())
        if (button->isVisible() && button->isEnabled() && AsRead(button->text()) == words)
            return button;
    return nullptr;
}

// The visible field under `root` that `words` name: the one a label of
// theirs is for, or the one of that accessible name; null when none.
inline QWidget* FieldNamed(QWidget& root, const QString& words)
{
    for (QLabel* label : root.findChildren<QLabel*>())
        if (label->isVisible() && label->buddy() && AsRead(label->text()) == words)
            return label->buddy();
    for (QWidget* widget : root.findChildren<QWidget*>())
        if (widget->isVisible() && AsRead(widget->accessibleName()) == words)
            return widget;
    return nullptr;
}

// The visible settings item of the dialog labelled `words`; null when none.
inline CustomConfigFrame* ItemLabelled(QWidget& dialog, const QString& words)
{
    for (CustomConfigFrame* item : dialog.findChildren<CustomConfigFrame*>())
        if (item->isVisible() && AsRead(item->labelText()) == words)
            return item;
    return nullptr;
}

} // namespace FirstCallTest

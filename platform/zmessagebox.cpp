/*
 * Builds a dialog on the stack, runs it in a nested event loop and reports which button ended it.
 * A click records the button's index and accepts the dialog, which lets exec() return to the
 * waiting caller.
 */
#include "zmessagebox.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

int ZMessageBox::information(QWidget *parent, const QPixmap &icon, const QString &text,
                             const QString &button0, const QString &button1, const QString &button2,
                             int defaultButton) {
    QDialog box(parent);
    box.setObjectName(QStringLiteral("ZMessageBox"));
    box.setModal(true);
    box.setWindowTitle(parent ? parent->windowTitle() : QString());
    // Phone message boxes cover most of the screen's width.
    box.setFixedWidth(parent ? std::min(parent->width(), 240) - 16 : 224);

    auto *layout = new QVBoxLayout(&box);
    layout->setContentsMargins(8, 8, 8, 8);
    auto *row = new QHBoxLayout;
    if (!icon.isNull()) {
        auto *iconLabel = new QLabel(&box);
        iconLabel->setPixmap(icon);
        iconLabel->setAlignment(Qt::AlignTop);
        row->addWidget(iconLabel);
    }
    auto *textLabel = new QLabel(&box);
    textLabel->setObjectName(QStringLiteral("text"));
    textLabel->setTextFormat(Qt::RichText);
    textLabel->setWordWrap(true);
    textLabel->setText(text);
    row->addWidget(textLabel, 1);
    layout->addLayout(row);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    const QString texts[3] = {button0, button1, button2};
    // Stays -1 when the box closes without a click, for example by Escape.
    int pressed = -1;
    for (int i = 0; i < 3; ++i) {
        // Skipped texts keep their index: with "Yes", "" and "No", pressing "No" still returns 2.
        if (texts[i].isEmpty()) continue;
        auto *b = new QPushButton(texts[i], &box);
        b->setDefault(i == defaultButton || (defaultButton > 2 && i == 0));
        // box and pressed outlive exec(), so references work; i changes with the loop and must be
        // copied.
        QObject::connect(b, &QPushButton::clicked, &box, [&box, &pressed, i] {
            pressed = i;
            box.accept();
        });
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    box.exec();
    return pressed;
}

// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The baseline of the memory figures: a bare Qt Widgets window, a line edit and a button in a
// row, built by the same build as the display (compiler, flags, Qt) and doing nothing else.
//
//   barewindow [--size WIDTHxHEIGHT]
//
// With --size the client area is made that size, so that the window's backing store (four bytes
// a pixel) is as large as the display's and the difference in memory is the display's own.
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    row->addWidget(new QLineEdit);
    row->addWidget(new QPushButton(QStringLiteral("OK")));

    int width = 0;
    int height = 0;
    if (argc == 3 && std::strcmp(argv[1], "--size") == 0 &&
        std::sscanf(argv[2], "%dx%d", &width, &height) == 2)
        window.resize(width, height);
    else if (argc != 1) {
        std::fprintf(stderr, "usage: barewindow [--size WIDTHxHEIGHT]\n");
        return 2;
    }
    window.show();
    return QApplication::exec();
}

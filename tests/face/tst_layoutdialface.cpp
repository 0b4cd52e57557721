// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The dial face as LayoutDialFace leaves it at load: the segment lines of each row chained from
// 360 and the ticks upright over their row lines, the rest of the face untouched.
#include "bandrows.h"
#include "dialface.h"
#include "elementchanges.h"
#include "elementformat.h"
#include "facedata.h"

#include <QRectF>
#include <QSet>
#include <QStringList>
#include <QTest>

class TestLayoutDialFace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LayoutDialFace(m_laidOut); }
    void segmentsChainAlongTheirRow_data();
    void segmentsChainAlongTheirRow();
    void ticksStandOverTheirRowLine_data();
    void ticksStandOverTheirRowLine();
    void layoutTouchesOnlyTheRowsFrom160To10();
    void statusLineLiesInFreeSpace();

private:
    DialFace m_laidOut;
};

// Every segment line of the dial after load, each row from left to right: the first starts at
// 360 and each later one where the one before it ends. Line1 is the undivided 6 m row as created.
void TestLayoutDialFace::segmentsChainAlongTheirRow_data()
{
    QTest::addColumn<int>("rowY");
    QTest::addColumn<int>("x1");
    QTest::addColumn<int>("x2");
    QTest::addColumn<Rgb>("colour");
    QTest::addColumn<int>("width");
    QTest::newRow("ln160ph_all") << 600 << 360 << 4360 << colours::black << 3;
    QTest::newRow("ln80cw_ext") << 1200 << 360 << 860 << colours::green << 1;
    QTest::newRow("ln80cw_all") << 1200 << 860 << 3860 << colours::black << 1;
    QTest::newRow("ln80cw_nov") << 1200 << 3860 << 4860 << colours::magenta << 1;
    QTest::newRow("ln80cw2_all") << 1200 << 4860 << 5360 << colours::black << 1;
    QTest::newRow("ln80ph_ext") << 1200 << 5360 << 5860 << colours::green << 3;
    QTest::newRow("ln80ph_adv") << 1200 << 5860 << 7360 << colours::blue << 3;
    QTest::newRow("ln80ph_all") << 1200 << 7360 << 10360 << colours::black << 3;
    QTest::newRow("ln40cw_ext") << 1800 << 360 << 860 << colours::green << 1;
    QTest::newRow("ln40cw_all") << 1800 << 860 << 2360 << colours::black << 1;
    QTest::newRow("ln40cw_nov") << 1800 << 2360 << 3360 << colours::magenta << 1;
    QTest::newRow("ln40ph_adv") << 1800 << 3360 << 4860 << colours::blue << 3;
    QTest::newRow("ln40ph_all") << 1800 << 4860 << 6360 << colours::black << 3;
    QTest::newRow("ln30cw_all") << 2400 << 360 << 1360 << colours::black << 1;
    QTest::newRow("ln20cw_ext") << 3000 << 360 << 860 << colours::green << 1;
    QTest::newRow("ln20cw_all") << 3000 << 860 << 3360 << colours::black << 1;
    QTest::newRow("ln20ph_ext") << 3000 << 3360 << 3860 << colours::green << 3;
    QTest::newRow("ln20ph_adv") << 3000 << 3860 << 4860 << colours::blue << 3;
    QTest::newRow("ln20ph_all") << 3000 << 4860 << 7360 << colours::black << 3;
    QTest::newRow("ln17cw_all") << 3600 << 360 << 1200 << colours::black << 1;
    QTest::newRow("ln17ph_all") << 3600 << 1200 << 2360 << colours::black << 3;
    QTest::newRow("ln15cw_ext") << 4200 << 360 << 860 << colours::green << 1;
    QTest::newRow("ln15cw_all") << 4200 << 860 << 2360 << colours::black << 1;
    QTest::newRow("ln15cw_nov") << 4200 << 2360 << 4360 << colours::magenta << 1;
    QTest::newRow("ln15ph_ext") << 4200 << 4360 << 4860 << colours::green << 3;
    QTest::newRow("ln15ph_adv") << 4200 << 4860 << 6360 << colours::blue << 3;
    QTest::newRow("ln15ph_all") << 4200 << 6360 << 9360 << colours::black << 3;
    QTest::newRow("ln12cw_all") << 4800 << 360 << 1160 << colours::black << 1;
    QTest::newRow("ln12ph_all") << 4800 << 1160 << 2360 << colours::black << 3;
    QTest::newRow("ln10cw_all") << 5400 << 360 << 1360 << colours::black << 1;
    QTest::newRow("ln10cw_nov") << 5400 << 1360 << 3360 << colours::magenta << 1;
    QTest::newRow("ln10ph_nov") << 5400 << 3360 << 5360 << colours::magenta << 3;
    QTest::newRow("ln10aph_all") << 5400 << 5360 << 10360 << colours::black << 3;
    QTest::newRow("ln10fph_all") << 6000 << 360 << 7360 << colours::black << 3;
    QTest::newRow("Line1") << 6480 << 360 << 6160 << colours::black << 3;
}

void TestLayoutDialFace::segmentsChainAlongTheirRow()
{
    QFETCH(int, rowY);
    QFETCH(int, x1);
    QFETCH(int, x2);
    QFETCH(Rgb, colour);
    QFETCH(int, width);
    const auto& segment = m_laidOut.find<Line>(QTest::currentDataTag());
    // Exact: a row end must meet the marker placed at the same frequency to the last bit.
    QCOMPARE(segment.ends(), (LineEnds{float(x1), float(rowY), float(x2), float(rowY)}));
    QCOMPARE(segment.colour(), colour);
    QCOMPARE(segment.widthPixels(), width);
}

// Every tick after load: upright at its place, over its row line by 120 either way. The 6 m
// ticks Line2 to Line6 are as created.
void TestLayoutDialFace::ticksStandOverTheirRowLine_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("rowY");
    const auto row = [](int rowY, std::initializer_list<std::pair<const char*, int>> ticks) {
        for (const auto& [name, x] : ticks)
            QTest::newRow(name) << x << rowY;
    };
    // clang-format off
    row(600, {{"ln160tick1", 360}, {"ln160tick2", 2360}, {"ln160tick3", 4360}});
    row(1200, {{"ln80tick1", 360}, {"ln80tick2", 2360}, {"ln80tick3", 4360}, {"ln80tick4", 6360},
               {"ln80tick5", 8360}, {"ln80tick6", 10360}});
    row(1800, {{"ln40tick1", 360}, {"ln40tick2", 2360}, {"ln40tick3", 4360}, {"ln40tick4", 6360}});
    row(2400, {{"ln30tick1", 360}, {"ln30tick2", 1360}});
    row(3000, {{"ln20tick1", 360}, {"ln20tick2", 2360}, {"ln20tick3", 4360}, {"ln20tick4", 6360},
               {"ln20tick5", 7360}});
    row(3600, {{"ln17tick1", 360}, {"ln17tick2", 2360}});
    row(4200, {{"ln15tick1", 360}, {"ln15tick2", 2360}, {"ln15tick3", 4360}, {"ln15tick4", 6360},
               {"ln15tick5", 8360}, {"ln15tick6", 9360}});
    row(4800, {{"ln12tick1", 360}, {"ln12tick2", 2360}});
    row(5400, {{"ln10tick1", 360}, {"ln10tick2", 2360}, {"ln10tick3", 4360}, {"ln10tick4", 6360},
               {"ln10tick5", 8360}, {"ln10tick6", 10360}});
    row(6000, {{"ln10tick7", 360}, {"ln10tick8", 2360}, {"ln10tick9", 4360}, {"ln10tick10", 6360},
               {"ln10tick11", 7360}});
    row(6480, {{"Line3", 360}, {"Line2", 1810}, {"Line4", 3260}, {"Line5", 4710},
               {"Line6", 6160}});
    // clang-format on
}

void TestLayoutDialFace::ticksStandOverTheirRowLine()
{
    QFETCH(int, x);
    QFETCH(int, rowY);
    const auto& tick = m_laidOut.find<Line>(QTest::currentDataTag());
    QCOMPARE(tick.ends(), (LineEnds{float(x), float(rowY - 120), float(x), float(rowY + 120)}));
    QCOMPARE(tick.colour(), colours::black);
    QCOMPARE(tick.widthPixels(), 1);
}

// The layout sets the segment lines and ticks of the rows from 160 m to 10 m, every one of them,
// and nothing else: not the 6 m row, the marker, a label, a dot or the picture.
void TestLayoutDialFace::layoutTouchesOnlyTheRowsFrom160To10()
{
    DialFace face;
    ElementChanges log;
    face.setObserver(&log);
    LayoutDialFace(face);
    face.setObserver(nullptr);

    QStringList rowLines;
    for (const Element* element : face.stack())
        if (element->kind() == ElementKind::Line && element->name().starts_with("ln"))
            rowLines << QString::fromStdString(element->name());
    rowLines.sort();
    QCOMPARE(rowLines.size(), 75);
    QStringList changed = log.changed();
    changed.sort();
    QCOMPARE(changed, rowLines);
}

// The status line is drawn straight on the face: nothing of the face may lie under it, shown or
// hidden, nor may the marker on any row reach it. Only the backlight picture lies beneath.
void TestLayoutDialFace::statusLineLiesInFreeSpace()
{
    const auto rect = [](const TwipRect& box) {
        return QRectF(box.left, box.top, box.width, box.height);
    };
    // A line's stroke, its width in pixels of 15 twips centred on it.
    const auto stroke = [](const LineEnds& ends, int widthPixels) {
        const double half = widthPixels * 15 / 2.0;
        return QRectF(QPointF(ends.x1, ends.y1), QPointF(ends.x2, ends.y2))
            .normalized()
            .adjusted(-half, -half, half, half);
    };
    const QRectF status = rect(statusLineBox);
    QVERIFY(QRectF(0, 0, panelCreated.width, panelCreated.height).contains(status));

    QStringList under;
    const auto check = [&](const std::string& name, const QRectF& area) {
        if (area.intersects(status))
            under << QString::fromStdString(name);
    };
    for (const Element* element : m_laidOut.stack()) {
        if (element == &m_laidOut.backlight())
            continue;
        if (const auto* line = dynamic_cast<const Line*>(element))
            check(line->name(), stroke(line->ends(), line->widthPixels()));
        else
            check(element->name(), rect(static_cast<const BoxElement*>(element)->box()));
    }
    for (const TextBox* box : m_laidOut.readouts())
        check(box->name(), rect(box->box()));
    for (const Button* button : m_laidOut.buttons())
        check(button->name(), rect(button->box()));
    // The marker's reach on each row: from the row's lower to its upper bound, top to bottom.
    for (const BandRow& row : bandRows) {
        const float left = dialX(row.lowerBound - row.baseFrequency, row.markerScale);
        const float right = dialX(row.upperBound - row.baseFrequency, row.markerScale);
        check("marker on " + std::string(row.rowLabel),
              stroke(LineEnds{left, float(row.markerTop), right, float(row.markerBottom)},
                     m_laidOut.marker().widthPixels()));
    }
    QVERIFY2(under.isEmpty(), qPrintable(under.join(QStringLiteral(", "))));
}

QTEST_GUILESS_MAIN(TestLayoutDialFace)
#include "tst_layoutdialface.moc"

// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "bandplannotes.h"
#include "bandrows.h"
#include "dialface.h"
#include "elementformat.h"
#include "facedata.h"

#include <QSet>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <string>
#include <tuple>

// The dial face as the window creates it: every element where the printed scale has it, stacked
// in the order the face is painted.

namespace {

// Every drawn element of the panel, top of the stack first, as the face is painted.
constexpr const char* stackingOrder =
    "Label83, Label82, Label81, Line6, Line5, Line4, Line3, Line2, Label80, Label79, Label78, "
    "Line1, Label76, Label72, Label71, Label70, Label69, Label68, Label67, Label66, Label65, "
    "Label64, Label63, Line12, lblRepeaterOut1, lblFMSimplex1, lblRepeaterIn1, lblSat1, lblAM4, "
    "lblSSTV5, lblBeacon2, lblAutoData9, lblData8, lblQRPCW4, lblAutoData8, lblData7, lblQRPSSB4, "
    "lblSSTV4, lblAutoData7, lblData6, lblQRPCW3, lblAutoData6, lblData5, lblQRPSSB3, "
    "lblAutoData5, lblBeacon1, lblAutodata4, lblQRPCW2, lblAutoData3, lblData3, lblQRPCW1, "
    "lblQRPSSB2, lblSSTV2, lblQRPNov2, lblAutoData2, lblData2, lblQRPCWRTTYDX1, lblQRPSSB1, "
    "lblSSTV1, lblQRPNov1, lblAM1, lblAM2, lblAM3, Label60, lblAutoData1, lblCWPHWB2, lblCWPHWB1, "
    "lblQRPSSB5, Label77, Shape13, Shape29, Shape28, Shape27, ln80cw2_all, lblCWDataNB1, Label75, "
    "ln160tick3, ln160tick2, Label74, Label73, ln160tick1, ln160ph_all, Shape5, Shape3, Shape6, "
    "Shape2, Shape1, Shape8, Shape4, Shape9, Shape10, Shape14, Shape11, Shape12, Shape15, "
    "Shape16, ln10aph_all, Shape17, Shape18, ln10fph_all, lblSSTV3, lblCWDX1, lblPHDXWin1, "
    "Label62, ln80cw_ext, Label61, Label59, Label58, Label57, Label56, Label55, Label54, Label53, "
    "Label52, Label51, Label50, Label49, Label48, Label47, Label27, Shape21, Label26, Label25, "
    "Label24, Shape20, Shape19, Shape7, ln40cw_ext, ln40ph_adv, ln80cw_nov, Label23, Label22, "
    "Label21, ln40cw_nov, ln20cw_ext, ln20ph_adv, ln20ph_ext, ln20tick5, Label20, Label19, "
    "Label18, ln30tick2, ln80cw_all, ln80ph_all, Label1, ln80tick1, Label2, Label3, Label4, "
    "Label5, Label6, Label7, Label8, Label9, ln80tick6, ln80tick2, ln80tick3, ln80tick4, "
    "ln80tick5, ln40tick1, ln40ph_all, ln40cw_all, ln40tick2, ln40tick3, ln40tick4, ln30tick1, "
    "ln20tick1, ln20cw_all, ln20tick2, ln20tick3, ln20tick4, ln20ph_all, ln17tick1, ln17ph_all, "
    "ln17cw_all, ln17tick2, ln15tick1, ln15cw_all, ln15tick6, ln15tick2, ln15tick3, ln15tick4, "
    "ln15tick5, ln12tick1, ln12ph_all, ln12cw_all, ln12tick2, ln10tick1, ln10cw_all, ln10tick6, "
    "ln10tick2, ln10tick3, ln10tick4, ln10tick5, ln10tick7, ln10tick8, ln10tick9, ln10tick10, "
    "ln10tick11, Label10, Label11, Label12, Label13, Label14, Label15, Label16, Label17, "
    "ln80ph_adv, ln80ph_ext, ln30cw_all, Label28, Label29, Label30, Label31, Label32, Label33, "
    "Label34, Label35, Label36, Label37, Label38, ln15cw_ext, ln15ph_ext, ln15ph_adv, Label39, "
    "Label40, Label41, Label42, Label43, ln10cw_nov, ln10ph_nov, Label44, Label45, Label46, "
    "ln15cw_nov, ln15ph_all, lblData1, lblData4, Image1";

// The row line of a band row lies midway between the marker's top and bottom on that row.
int rowLine(const BandRow& row)
{
    return (row.markerTop + row.markerBottom) / 2;
}

const BandRow* rowOnLine(int y)
{
    const auto row = std::find_if(bandRows.begin(), bandRows.end(),
                                  [y](const BandRow& r) { return rowLine(r) == y; });
    return row == bandRows.end() ? nullptr : &*row;
}

const BandRow* rowHolding(double mhz)
{
    const auto row = std::find_if(bandRows.begin(), bandRows.end(),
                                  [mhz](const BandRow& r) { return r.holds(mhz); });
    return row == bandRows.end() ? nullptr : &*row;
}

QString qname(std::string_view name)
{
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

constexpr FontSpec regular{};
constexpr FontSpec bold{8.25, true};
constexpr int textHeight = 255;

} // namespace

class TestDialFace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    // The face as the window creates it.
    void stackFollowsThePaintingOrder();
    void namesAreUnique();
    void elementsOfEachKindAreAllThere();
    void notesComeFromTheNoteTable_data();
    void notesComeFromTheNoteTable();
    void scaleLabelsStandUnderTheirMark();
    void bandLabelAndDotsOfEachRow_data();
    void bandLabelAndDotsOfEachRow();
    void rowLinesFollowTheBandRows();
    void modeDotsAreTheRowsDotPairs();
    void legendPairsSwatchAndCaption();
    void markerReadoutsAndBacklightAsCreated();

private:
    std::unique_ptr<DialFace> m_created;
    std::unique_ptr<DialFace> m_laidOut;
};

void TestDialFace::initTestCase()
{
    m_created = std::make_unique<DialFace>();
    m_laidOut = std::make_unique<DialFace>();
    LayoutDialFace(*m_laidOut);
}

void TestDialFace::stackFollowsThePaintingOrder()
{
    const QStringList expected = QString(stackingOrder).split(", ");

    QStringList data;
    for (const FaceItem& item : faceStack())
        data << qname(item.name);
    QCOMPARE(data, expected);

    QStringList built;
    for (const Element* element : m_created->stack())
        built << QString::fromStdString(element->name());
    QCOMPARE(built, expected);
}

void TestDialFace::namesAreUnique()
{
    QStringList names{"Frame1", "Timer1"};
    for (const FaceItem& item : faceStack())
        names << qname(item.name);
    for (const FaceTextBox& box : faceReadouts())
        names << qname(box.name);
    for (const FaceButton& button : faceButtons())
        names << qname(button.name);
    QCOMPARE(names.removeDuplicates(), 0);
}

void TestDialFace::elementsOfEachKindAreAllThere()
{
    const auto stack = faceStack();
    const auto count = [stack](auto isOfKind) {
        return std::count_if(stack.begin(), stack.end(), isOfKind);
    };
    // clang-format off
    QCOMPARE(count([](const FaceItem& i) { return i.kind == ElementKind::Label; }), 132);
    QCOMPARE(count([](const FaceItem& i) { return i.name.starts_with("lbl"); }), 49); // notes
    QCOMPARE(count([](const FaceItem& i) { return i.label.font == bold; }), 11);      // band labels
    QCOMPARE(count([](const FaceItem& i) { return i.kind == ElementKind::Line; }), 82);
    QCOMPARE(count([](const FaceItem& i) { return i.kind == ElementKind::Shape; }), 24);
    QCOMPARE(count([](const FaceItem& i) { return i.figure == Figure::Circle; }), 20); // dots
    QCOMPARE(count([](const FaceItem& i) { return i.kind == ElementKind::Image; }), 1);
    // clang-format on

    // Only the notes paint a background; every other label is print on the dial.
    for (const FaceItem& item : stack)
        if (item.kind == ElementKind::Label)
            QVERIFY2((item.label.backStyle == BackStyle::Opaque) == item.name.starts_with("lbl"),
                     item.name.data());

    // Once laid out, row lines lie flat and ticks and the marker stand upright.
    int flat = 0, upright = 0;
    for (const Element* element : m_laidOut->stack())
        if (const auto* line = dynamic_cast<const Line*>(element))
            ++(line->y1() == line->y2() ? flat : upright);
    QCOMPARE(flat, 35);    // 34 segments and the undivided 6 m row line Line1
    QCOMPARE(upright, 47); // 41 laid-out ticks, the five of the 6 m row, and the marker
}

void TestDialFace::notesComeFromTheNoteTable_data()
{
    QTest::addColumn<int>("index");
    for (std::size_t index = 0; index < noteCount; ++index)
        QTest::newRow(std::string(bandPlanNotes[index].element).c_str()) << int(index);
}

void TestDialFace::notesComeFromTheNoteTable()
{
    QFETCH(int, index);
    const BandPlanNote& note = bandPlanNotes[std::size_t(index)];
    const auto& label = m_created->find<Label>(note.element);

    QCOMPARE(QString::fromStdString(label.caption()), qname(note.caption));
    QVERIFY(!label.visible());

    // The box lies just above the ticks of the row its window belongs to.
    const BandRow* row = rowHolding(note.lowerBound);
    QVERIFY(row);
    QCOMPARE(label.box().top, rowLine(*row) - 360);
    QCOMPARE(label.box().height, textHeight);

    const LabelStyle& style = label.style();
    QCOMPARE(style.backStyle, BackStyle::Opaque);
    QCOMPARE(style.backColour, colours::paleYellow);
    QCOMPARE(style.foreColour, colours::black);
    QVERIFY(style.font == regular);
    QCOMPARE(style.alignment, note.element == "lblData1" ? Alignment::Centre : Alignment::Left);
}

// Each scale label stands on its row's label line, its left edge 40 to 280 twips left of the
// place the scale rule gives its frequency, so a wrong caption, row or left shows up.
void TestDialFace::scaleLabelsStandUnderTheirMark()
{
    int scaleLabels = 0;
    for (const FaceItem& item : faceStack()) {
        if (item.kind != ElementKind::Label || item.label.backStyle != BackStyle::Transparent ||
            !(item.label.font == regular))
            continue;
        double mhz = 0;
        const char* end = item.caption.data() + item.caption.size();
        const auto [rest, error] = std::from_chars(item.caption.data(), end, mhz);
        if (error != std::errc{} || rest != end)
            continue; // the legend's words
        ++scaleLabels;
        const std::string name(item.name);
        const BandRow* row = rowOnLine(item.box.top - 120);
        QVERIFY2(row, name.c_str());
        QVERIFY2(mhz >= row->lowerBound && mhz <= row->upperBound, name.c_str());
        const float gap = dialX(mhz - row->baseFrequency, row->markerScale) - float(item.box.left);
        QVERIFY2(gap >= 40 && gap <= 280, (name + " stands " + std::to_string(gap)).c_str());
        QCOMPARE(item.box.height, textHeight);
        QCOMPARE(item.label.alignment, Alignment::Left);
    }
    QCOMPARE(scaleLabels, 66);
}

// Each row's band label and mode dots, checked against the band-row table: the label names the
// row and stands 120 above its line; the row's first dot is the blue CW dot and the second the
// green one, both sitting on the line and shown at creation (the window's Load hides them).
void TestDialFace::bandLabelAndDotsOfEachRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("labelLeft");
    QTest::addColumn<int>("labelWidth");
    QTest::addColumn<int>("blueLeft");
    QTest::addColumn<int>("greenLeft");
    // clang-format off
    QTest::newRow("160 m")         << 0 << "Label63" << 0 << 375 << 960 << 3840;
    QTest::newRow("80 m")          << 1 << "Label65" << 120 << 255 << 1080 << 8760;
    QTest::newRow("40 m")          << 2 << "Label64" << 120 << 255 << 1320 << 5640;
    QTest::newRow("30 m")          << 3 << "Label66" << 120 << 255 << 600 << 960;
    QTest::newRow("20 m")          << 4 << "Label67" << 120 << 255 << 1200 << 5760;
    QTest::newRow("17 m")          << 5 << "Label68" << 120 << 255 << 900 << 1920;
    QTest::newRow("15 m")          << 6 << "Label69" << 120 << 255 << 1440 << 5760;
    QTest::newRow("12 m")          << 7 << "Label70" << 120 << 255 << 840 << 1800;
    QTest::newRow("10 m, 28-29")   << 8 << "Label71" << 120 << 255 << 1560 << 7440;
    QTest::newRow("10 m, 29-29.7") << 9 << "Label72" << 120 << 255 << 1680 << 3360;
    QTest::newRow("6 m")           << 10 << "Label80" << 120 << 255 << 0 << 0; // no dots
    // clang-format on
}

void TestDialFace::bandLabelAndDotsOfEachRow()
{
    QFETCH(int, row);
    QFETCH(QString, label);
    QFETCH(int, labelLeft);
    QFETCH(int, labelWidth);
    QFETCH(int, blueLeft);
    QFETCH(int, greenLeft);
    const BandRow& band = bandRows[std::size_t(row)];
    const int line = rowLine(band);

    const auto& name = m_created->find<Label>(label.toStdString());
    QCOMPARE(QString::fromStdString(name.caption()), qname(band.rowLabel));
    QCOMPARE(name.box(), (TwipRect{labelLeft, line - 120, labelWidth, textHeight}));
    QVERIFY(name.style().font == bold);
    QCOMPARE(name.style().backStyle, BackStyle::Transparent);

    if (band.cwDot.empty())
        return;
    for (const auto& [dot, left, fill] : {std::tuple{band.cwDot, blueLeft, colours::blue},
                                          std::tuple{band.otherDot, greenLeft, colours::green}}) {
        const auto& shape = m_created->find<Shape>(dot);
        QCOMPARE(shape.box(), (TwipRect{left, line - 120, 135, 255}));
        QCOMPARE(shape.fillColour(), fill);
        QCOMPARE(shape.figure(), Figure::Circle);
        QVERIFY(shape.visible());
    }
}

// The face's row lines and the band-row table held together: one row line per band row, top to
// bottom in the table's order, each running from the row's base frequency to its upper bound by
// the scale rule, and the marker on that row reaching 240 twips above and below it (250 on 6 m,
// the one taller marker).
void TestDialFace::rowLinesFollowTheBandRows()
{
    struct Span
    {
        float left;
        float right;
    };
    std::map<float, Span> rowLines; // by y, top first
    for (const Element* element : m_laidOut->stack()) {
        const auto* line = dynamic_cast<const Line*>(element);
        if (!line || line->y1() != line->y2())
            continue;
        const auto [span, first] = rowLines.try_emplace(line->y1(), Span{line->x1(), line->x2()});
        span->second.left = std::min(span->second.left, line->x1());
        span->second.right = std::max(span->second.right, line->x2());
    }
    QCOMPARE(rowLines.size(), bandRows.size());

    auto rowLine = rowLines.begin();
    for (const BandRow& row : bandRows) {
        const auto [y, span] = *rowLine++;
        const QByteArray what = "row " + QByteArray(row.rowLabel.data(), row.rowLabel.size()) +
                                " on line " + QByteArray::number(y);
        QVERIFY2(span.left == dialX(0, row.markerScale), what);
        QVERIFY2(span.right == dialX(row.upperBound - row.baseFrequency, row.markerScale), what);
        const int reach = row.rowLabel == "6" ? 250 : 240;
        QVERIFY2(float(row.markerTop) == y - float(reach), what + " marker top");
        QVERIFY2(float(row.markerBottom) == y + float(reach), what + " marker bottom");
    }
}

// The window's Load hides the dots of every row's pair, in the order of their shape numbers.
void TestDialFace::modeDotsAreTheRowsDotPairs()
{
    QStringList dots;
    for (const std::string_view dot : faceModeDots()) {
        dots << qname(dot);
        QCOMPARE(m_created->find<Shape>(dot).figure(), Figure::Circle);
    }
    QCOMPARE(dots, (QStringList{"Shape1",  "Shape2",  "Shape3",  "Shape4",  "Shape5",
                                "Shape6",  "Shape8",  "Shape9",  "Shape10", "Shape11",
                                "Shape12", "Shape13", "Shape14", "Shape15", "Shape16",
                                "Shape17", "Shape18", "Shape27", "Shape28", "Shape29"}));
}

// The legend's swatches and words, one pair every 360 twips. The last swatch is pink, not the
// magenta of the segments it stands for.
void TestDialFace::legendPairsSwatchAndCaption()
{
    struct Pair
    {
        std::string_view swatch;
        Rgb fill;
        std::string_view label;
        QString caption;
        int top;
        int width;
    };
    using namespace colours;
    // clang-format off
    const Pair legend[] = {
        {"Shape7",  green, "Label24", "Extra",                       1920, 375},
        {"Shape19", blue,  "Label25", "Extra and Advanced",          2280, 1575},
        {"Shape20", black, "Label26", "Extra, Adv and General",      2640, 1935},
        {"Shape21", pink,  "Label27", "Extra, Adv, Gen, Nov, Tech+", 3000, 2175},
    };
    // clang-format on
    for (const Pair& pair : legend) {
        const auto& square = m_created->find<Shape>(pair.swatch);
        QCOMPARE(square.box(), (TwipRect{8160, pair.top, 255, 255}));
        QCOMPARE(square.figure(), Figure::Rectangle);
        QCOMPARE(square.fillColour(), pair.fill);
        QVERIFY(square.visible());

        const auto& words = m_created->find<Label>(pair.label);
        QCOMPARE(QString::fromStdString(words.caption()), pair.caption);
        QCOMPARE(words.box(), (TwipRect{8520, pair.top, pair.width, textHeight}));
        QVERIFY(words.style().font == regular);
        QCOMPARE(words.style().backStyle, BackStyle::Transparent);
    }
}

// What the window shows before the first tick reaches it: the marker on 30 m at 10.142 MHz,
// the readouts' creation texts and the backlight on.
void TestDialFace::markerReadoutsAndBacklightAsCreated()
{
    const auto& marker = m_created->find<Line>("Line12");
    QCOMPARE(marker.ends(), (LineEnds{1200, 2160, 1200, 2640}));
    QCOMPARE(marker.colour(), colours::red);
    QCOMPARE(marker.widthPixels(), 2);

    QStringList readouts;
    for (const TextBox* box : m_created->readouts())
        readouts << QString::fromStdString(box->name() + " " + box->text());
    QCOMPARE(readouts, (QStringList{"Text1 10.14000", "Text2 Text2", "Text3 Text3"}));

    QVERIFY(m_created->find<Image>("Image1").visible());
}

QTEST_GUILESS_MAIN(TestDialFace)
#include "tst_dialface.moc"

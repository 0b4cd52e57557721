// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// What a serial device on USB says it is, from the facts sysfs gives of it: the radio's own
// socket, an adapter, nothing known, or a device never to be opened.
#include "usbidentities.h"

#include <QTest>

#include <set>
#include <string>

Q_DECLARE_METATYPE(UsbFacts)
Q_DECLARE_METATYPE(UsbKind)

namespace {

// "vendor:product", the interface, and the strings: serial, manufacturer, product name.
UsbFacts facts(const std::string& ids, const std::string& interface, const std::string& serial,
               const std::string& manufacturer = {}, const std::string& productName = {})
{
    UsbFacts usb;
    usb.vendor = ids.substr(0, 4);
    usb.product = ids.substr(5);
    usb.interface = interface;
    usb.serial = serial;
    usb.manufacturer = manufacturer;
    usb.productName = productName;
    return usb;
}

} // namespace

class TestUsbIdentities : public QObject
{
    Q_OBJECT

private slots:
    void kindOfDevice_data();
    void kindOfDevice();
    void tablesNameEachIdentityOnce();
};

void TestUsbIdentities::kindOfDevice_data()
{
    QTest::addColumn<UsbFacts>("usb");
    QTest::addColumn<UsbKind>("kind");

    using enum UsbKind;
    const std::string cp2102 = "10c4:ea60";
    const std::string cp2105 = "10c4:ea70";
    const std::string ch340 = "1a86:7523";
    const std::string ftdi = "0403:6001";
    const std::string silabs = "Silicon Labs";
    const std::string bridge = "CP2102N USB to UART Bridge Controller";

    // The radio's own socket.
    QTest::newRow("Icom, serial names the radio")
        << facts(cp2102, "00", "IC-7300 02012345", silabs, bridge) << RadioCat;
    QTest::newRow("Icom's first port") << facts(cp2102, "00", "IC-9700 13012345 A") << RadioCat;
    QTest::newRow("Icom's second port") << facts(cp2102, "00", "IC-9700 13012345 B") << RadioKeying;
    QTest::newRow("Icom, serial as udev spells it")
        << facts(cp2102, "00", "IC-9700_13012345_B") << RadioKeying;
    QTest::newRow("Icom with its own USB, CI-V port")
        << facts("0c26:0036", "00", "IC-705 12011226", "Icom Inc.", "IC-705") << RadioCat;
    QTest::newRow("Icom with its own USB, second port")
        << facts("0c26:0036", "02", "IC-705 12011226", "Icom Inc.", "IC-705") << RadioKeying;
    QTest::newRow("Yaesu's Enhanced port") << facts(cp2105, "00", "00C455ED") << RadioCat;
    QTest::newRow("Yaesu's Standard port") << facts(cp2105, "01", "00C455ED") << RadioKeying;
    QTest::newRow("a Standard port whose strings name a radio")
        << facts(cp2105, "01", "FTDX10 01A9994B") << RadioKeying;
    QTest::newRow("Elecraft by product name")
        << facts(ftdi, "00", "A10KX3QZ", "FTDI", "Elecraft KX3") << RadioCat;
    QTest::newRow("QRP Labs by maker, unknown IDs")
        << facts("0483:a34c", "00", "", "QRP Labs", "QMX Transceiver") << RadioCat;
    QTest::newRow("Kenwood by model") << facts(cp2102, "00", "", "", "TS-590SG") << RadioCat;

    // Adapters, whatever random serial numbers they carry.
    QTest::newRow("CH340") << facts(ch340, "00", "") << Adapter;
    QTest::newRow("FTDI, a model inside a serial number")
        << facts(ftdi, "00", "AB1XK3", "FTDI", "FT232R USB UART") << Adapter;
    QTest::newRow("FTDI, a prefix with no digit after it")
        << facts(ftdi, "00", "IC-X 1", "FTDI", "TS-Link") << Adapter;
    QTest::newRow("CP2102 without names") << facts(cp2102, "00", "0001", silabs, bridge) << Adapter;
    QTest::newRow("PL2303") << facts("067b:2303", "00", "") << Adapter;

    // Nothing known: still tried, after the adapters.
    QTest::newRow("unknown CDC device") << facts("0483:5740", "00", "") << Unknown;
    QTest::newRow("a keyer named after its maker's call")
        << facts("16c0:0483", "00", "", "K1EL", "WKUSB K1") << Unknown;

    // Never opened.
    QTest::newRow("Arduino Uno") << facts("2341:0043", "00", "85734323") << NotARadio;
    QTest::newRow("Arduino named after a radio maker's rotator")
        << facts("2341:8036", "00", "", "Arduino LLC", "Yaesu GS-232 rotator") << NotARadio;
    QTest::newRow("SparkFun Pro Micro") << facts("1b4f:9206", "00", "") << NotARadio;
    QTest::newRow("u-blox 7 GPS") << facts("1546:01a7", "00", "", "u-blox AG", "u-blox 7")
                                  << NotARadio;
    QTest::newRow("GPS on a Prolific ID") << facts("067b:aaa0", "00", "") << NotARadio;
}

void TestUsbIdentities::kindOfDevice()
{
    QFETCH(UsbFacts, usb);
    QFETCH(UsbKind, kind);
    QCOMPARE(usbKindOf(usb), kind);
}

// A row that repeats another's IDs, or a name given twice, would never be reached: its kind
// would be a dead letter that reads as if it counted.
void TestUsbIdentities::tablesNameEachIdentityOnce()
{
    std::set<std::string> ids;
    for (const UsbIdentity& row : usbIdentities()) {
        const std::string id = std::string(row.vendor) + ':' + std::string(row.product) + ':' +
                               std::string(row.interface);
        QVERIFY2(ids.insert(id).second, id.c_str());
        // As sysfs spells IDs, or no row would ever match: four lower-case hex digits.
        const auto isId = [](std::string_view hex) {
            return hex.size() == 4 && hex.find_first_not_of("0123456789abcdef") == hex.npos;
        };
        QVERIFY2(isId(row.vendor) && (row.product.empty() || isId(row.product)), id.c_str());
    }
    std::set<std::string> names;
    for (const RadioName& name : radioNames())
        QVERIFY2(names.insert(std::string(name.text)).second, name.text.data());
}

QTEST_GUILESS_MAIN(TestUsbIdentities)
#include "tst_usbidentities.moc"

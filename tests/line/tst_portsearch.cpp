// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Which devices may be port 1, and in which order: the search over a temporary tree laid out like
// the machine's /dev and /sys. Nothing is opened while looking, so the devices need only be
// character devices; each stand-in is a link to a pseudo-terminal of its own, as a temporary tree
// cannot hold device nodes and the search tells devices apart by where they lead.
#include "portsearch.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <vector>

#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Pseudo-terminals whose terminal ends stand in for serial devices, closed with the tree.
class StandIns
{
public:
    StandIns() = default;
    StandIns(const StandIns&) = delete;
    StandIns& operator=(const StandIns&) = delete;
    ~StandIns()
    {
        for (const int fd : m_fds)
            ::close(fd);
    }

    // The path of a character device no other stand-in leads to.
    std::string next()
    {
        int master = -1;
        int terminal = -1;
        char name[256] = {};
        if (::openpty(&master, &terminal, name, nullptr, nullptr) != 0)
            qFatal("openpty failed");
        m_fds.insert(m_fds.end(), {master, terminal});
        return name;
    }

private:
    std::vector<int> m_fds;
};

// Lays out `entries` below `root`, each one of
//   "dev/ttyUSB0"                       a serial device's stand-in
//   "dev/serial/by-id/x -> ../../ttyUSB0"  a link
//   "sys/class/tty/ttyS0/type = 4"      a plain file with that text
//   "dev/serial/by-id/x (folder)"       a folder
//   "dev/serial/by-id/x (fifo)"         a named pipe
void layOut(const fs::path& root, const QStringList& entries, StandIns& standIns)
{
    for (const QString& entry : entries) {
        const QStringList link = entry.split(" -> ");
        const QStringList file = entry.split(" = ");
        QString name = link.size() == 2 ? link[0] : file[0];
        const bool folder = name.endsWith(" (folder)");
        const bool fifo = name.endsWith(" (fifo)");
        if (folder || fifo)
            name.truncate(name.lastIndexOf(' '));
        const fs::path path = root / name.toStdString();
        fs::create_directories(path.parent_path());
        if (link.size() == 2)
            fs::create_symlink(link[1].toStdString(), path);
        else if (file.size() == 2)
            std::ofstream(path) << file[1].toStdString();
        else if (folder)
            fs::create_directory(path);
        else if (fifo)
            QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
        else
            fs::create_symlink(standIns.next(), path);
    }
}

QString errorName(int error)
{
    switch (error) {
    case ENOTTY:
        return "ENOTTY";
    case ELOOP:
        return "ELOOP";
    case EACCES:
        return "EACCES";
    case ENOENT:
        return "ENOENT";
    case passedOverAsNotARadio:
        return "not a radio";
    case passedOverAsKeyingPort:
        return "keying port";
    default:
        return QString::number(error);
    }
}

// A look in words below `root`: the devices, then "passed over" and each entry with its reason.
QStringList described(const PortLook& look, const fs::path& root)
{
    const auto below = [&root](const std::string& path) {
        return QString::fromStdString(fs::path(path).lexically_relative(root).string());
    };
    QStringList words;
    for (const std::string& device : look.devices)
        words << below(device);
    for (const OpenFailure& entry : look.passedOver)
        words << "passed over " + below(entry.device) + " " + errorName(entry.error);
    return words;
}

// The sysfs entries of a USB serial adapter's `tty`: on interface `interface` of the USB device
// in socket `socket` (the kernel's name of the USB device, "1-1"), with its `ids`
// ("vendor:product") and `serial` ("" for none).
QStringList usbTty(const QString& tty, const QString& socket, const QString& ids,
                   const QString& serial, const QString& interface = "00")
{
    const QString device = "devices/pci0000:00/0000:00:14.0/usb1/" + socket;
    const QString port = device + '/' + socket + ":1." + QString::number(interface.toInt()) + '/';
    QStringList entries{"sys/" + device + "/idVendor = " + ids.section(':', 0, 0) + '\n',
                        "sys/" + device + "/idProduct = " + ids.section(':', 1, 1) + '\n',
                        "sys/" + port + "bInterfaceNumber = " + interface + '\n',
                        "sys/" + port + tty + "/port_number = 0\n",
                        "sys/class/tty/" + tty + "/device -> ../../../" + port + tty};
    if (!serial.isEmpty())
        entries << "sys/" + device + "/serial = " + serial + '\n';
    return entries;
}

} // namespace

class TestPortSearch : public QObject
{
    Q_OBJECT

private slots:
    void looksForPortOne_data();
    void looksForPortOne();
    void radioIsKnownByItsIdentity_data();
    void radioIsKnownByItsIdentity();
    void pinnedBuildLooksNowhereElse();
};

void TestPortSearch::looksForPortOne_data()
{
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QStringList>("look"); // as described(); every path below the root
    QTest::addColumn<bool>("named");

    const QString radio = "dev/serial/by-id/usb-Radio_CAT-if00-port0 -> ../../ttyUSB1";
    const QString radioId = "dev/serial/by-id/usb-Radio_CAT-if00-port0";
    QTest::newRow("nothing") << QStringList{"dev/tty0", "dev/ttyS"} << QStringList{} << false;
    QTest::newRow("by-id only, not again as its ttyUSB")
        << QStringList{"dev/ttyUSB1", radio} << QStringList{radioId} << false;
    QTest::newRow("by-id in name order")
        << QStringList{"dev/ttyUSB1", "dev/ttyACM0", radio,
                       "dev/serial/by-id/usb-Arduino_Keyer-if00 -> ../../ttyACM0"}
        << QStringList{"dev/serial/by-id/usb-Arduino_Keyer-if00", radioId} << false;
    QTest::newRow("by-id and by-path to one device")
        << QStringList{"dev/ttyUSB1", radio, "dev/serial/by-path/pci-usb-0:1 -> ../../ttyUSB1"}
        << QStringList{radioId} << false;
    QTest::newRow("every place, in order")
        << QStringList{"dev/ttyS1",
                       "sys/class/tty/ttyS1/type = 4",
                       "dev/ttyACM0",
                       "dev/ttyUSB3",
                       "dev/ttyUSB0",
                       "dev/ttyUSB1",
                       "dev/ttyUSB2",
                       radio,
                       "dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0 -> ../../ttyUSB2",
                       "dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0 -> ../../ttyUSB3"}
        << QStringList{radioId,
                       "dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0",
                       "dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0",
                       "dev/ttyUSB0",
                       "dev/ttyACM0",
                       "dev/ttyS1"}
        << false;
    QTest::newRow("udev's link while it is being made")
        << QStringList{"dev/ttyUSB1",
                       "dev/serial/by-id/.#usb-Radio_CAT-if00-port0a1b2 -> ../../ttyUSB1"}
        << QStringList{"dev/ttyUSB1"} << false;
    QTest::newRow("dangling by-id link")
        << QStringList{"dev/serial/by-id/usb-Gone-if00 -> ../../ttyUSB7", "dev/ttyACM0"}
        << QStringList{"dev/ttyACM0"} << false;
    QTest::newRow("ttyUSB by number, not by name")
        << QStringList{"dev/ttyUSB10", "dev/ttyUSB2", "dev/ttyUSBx"}
        << QStringList{"dev/ttyUSB2", "dev/ttyUSB10"} << false;
    QTest::newRow("ttyS with and without hardware")
        << QStringList{"dev/ttyS0",
                       "dev/ttyS1",
                       "dev/ttyS12",
                       "dev/ttyS2",
                       "dev/ttyS3",
                       "sys/class/tty/ttyS0/type = 0",
                       "sys/class/tty/ttyS1/type = 4\n",
                       "sys/class/tty/ttyS12/type = 4\n",
                       "sys/class/tty/ttyS3/type = unknown"}
        << QStringList{"dev/ttyS1", "dev/ttyS12"} << false;

    // The operator's name for the radio, made by a udev rule as a link beside the device.
    QTest::newRow("ttyCAT present: it alone")
        << QStringList{"dev/ttyUSB0", "dev/ttyUSB1", "dev/ttyCAT -> ttyUSB1",
                       "dev/serial/by-id/usb-Arduino_Keyer-if00 -> ../../ttyUSB0", radio}
        << QStringList{"dev/ttyCAT"} << true;
    QTest::newRow("ttyCAT dangling: waited for, nothing else taken")
        << QStringList{"dev/ttyCAT -> ttyUSB1", "dev/ttyUSB0"}
        << QStringList{"passed over dev/ttyCAT ENOENT"} << true;
    // While the radio is off udev removes the name, but the operator's rule still names it.
    const QString rule = "SUBSYSTEM==\"tty\", ENV{ID_SERIAL}==\"Silicon_Labs_CP2102\", ";
    QTest::newRow("ttyCAT absent, made by the operator's rule: waited for")
        << QStringList{"etc/udev/rules.d/99-radio-cat.rules = " + rule + "SYMLINK+=\"ttyCAT\"\n",
                       "dev/ttyUSB0"}
        << QStringList{"passed over dev/ttyCAT ENOENT"} << true;
    QTest::newRow("ttyCAT absent, among the names of a runtime rule: waited for")
        << QStringList{"run/udev/rules.d/90-radio.rules = " + rule + "SYMLINK=\"rig ttyCAT\"",
                       "dev/ttyUSB0"}
        << QStringList{"passed over dev/ttyCAT ENOENT"} << true;
    QTest::newRow("ttyCAT absent, no rule makes it: the search order")
        << QStringList{"etc/udev/rules.d/99-radio-cat.rules = #" + rule + "SYMLINK+=\"ttyCAT\"\n" +
                           rule + "SYMLINK+=\"ttyCATX\"\n" + rule + "SYMLINK==\"ttyCAT\"\n",
                       "etc/udev/rules.d/99-radio-cat.rules~ = SYMLINK+=\"ttyCAT\"", "dev/ttyUSB0"}
        << QStringList{"dev/ttyUSB0"} << false;
    QTest::newRow("ttyCAT no terminal: told, and nothing else taken")
        << QStringList{"dev/ttyCAT = ", "dev/ttyUSB0"}
        << QStringList{"passed over dev/ttyCAT ENOTTY"} << true;

    // Entries ahead of the radio that cannot be serial ports: never opened, but told of.
    const QString ahead = "dev/serial/by-id/usb-Arduino_Keyer-if00";
    const struct
    {
        const char* row;
        QString entry;
        const char* error;
    } unusable[] = {
        {"folder", ahead + " (folder)", "ENOTTY"},
        {"FIFO", ahead + " (fifo)", "ENOTTY"},
        {"plain file", ahead + " = ", "ENOTTY"},
        {"link loop", ahead + " -> " + ahead.section('/', -1), "ELOOP"},
    };
    for (const auto& [row, entry, error] : unusable) {
        QTest::addRow("%s ahead of the radio", row)
            << QStringList{"dev/ttyUSB1", radio, entry}
            << QStringList{radioId, "passed over " + ahead + " " + error} << false;
    }
    QTest::newRow("plain file named like a device")
        << QStringList{"dev/ttyUSB0 = ", "dev/ttyUSB1"}
        << QStringList{"dev/ttyUSB1", "passed over dev/ttyUSB0 ENOTTY"} << false;

    // By what the devices say they are: the radio's own socket, adapters, the rest; boards, GPS
    // receivers and a radio's keying port never.
    const QString arduino = "dev/serial/by-id/usb-Arduino__www.arduino.cc__0043_8573-if00";
    const QString gps = "dev/serial/by-id/usb-u-blox_AG_-_www.u-blox.com_u-blox_7-if00";
    QTest::newRow("board and GPS ahead of the radio; the radio ahead of an earlier adapter")
        << QStringList{"dev/ttyACM0",
                       "dev/ttyACM1",
                       "dev/ttyUSB0",
                       "dev/ttyUSB1",
                       arduino + " -> ../../ttyACM0",
                       gps + " -> ../../ttyACM1"} +
               usbTty("ttyACM0", "1-1", "2341:0043", "8573") +
               usbTty("ttyACM1", "1-2", "1546:01a7", "") +
               usbTty("ttyUSB0", "1-3", "1a86:7523", "") +
               usbTty("ttyUSB1", "1-4", "10c4:ea60", "IC-7300 02012345")
        << QStringList{"dev/ttyUSB1", "dev/ttyUSB0", "passed over " + arduino + " not a radio",
                       "passed over " + gps + " not a radio"}
        << false;
    QTest::newRow("Yaesu's two ports: the Enhanced port first, the Standard port never")
        << QStringList{"dev/ttyUSB0", "dev/ttyUSB1", "dev/ttyUSB2"} +
               usbTty("ttyUSB0", "1-1", "0403:6001", "A10K3BZ1") +
               usbTty("ttyUSB1", "1-2", "10c4:ea70", "00C455ED", "01") +
               usbTty("ttyUSB2", "1-2", "10c4:ea70", "00C455ED", "00")
        << QStringList{"dev/ttyUSB2", "dev/ttyUSB0", "passed over dev/ttyUSB1 keying port"}
        << false;
    QTest::newRow("Icom's two ports: A, never B")
        << QStringList{"dev/ttyUSB0", "dev/ttyUSB1"} +
               usbTty("ttyUSB0", "1-1.2", "10c4:ea60", "IC-9700 13012345 B") +
               usbTty("ttyUSB1", "1-1.1", "10c4:ea60", "IC-9700 13012345 A")
        << QStringList{"dev/ttyUSB1", "passed over dev/ttyUSB0 keying port"} << false;
    QTest::newRow("ttyCAT leading to a board: the operator's word stands")
        << QStringList{"dev/ttyACM0", "dev/ttyCAT -> ttyACM0"} +
               usbTty("ttyACM0", "1-1", "2341:0043", "8573")
        << QStringList{"dev/ttyCAT"} << true;
    // The modem manager's rules tell it to ignore radio interfaces too (West Mountain Radio's,
    // 10c4:814a): that says no modem, and the device is tried as what else it is, unknown.
    QTest::newRow("told to the modem manager to ignore: unknown, after the adapters")
        << QStringList{"dev/ttyS1", "sys/class/tty/ttyS1/type = 4", "dev/ttyUSB0", "dev/ttyUSB1",
                       "run/udev/data/c188:0 = E:ID_MM_DEVICE_IGNORE=1\n"} +
               usbTty("ttyUSB0", "1-1", "10c4:814a", "") + usbTty("ttyUSB1", "1-2", "0403:6001", "")
        << QStringList{"dev/ttyUSB1", "dev/ttyUSB0", "dev/ttyS1"} << false;
}

void TestPortSearch::looksForPortOne()
{
    QFETCH(QStringList, tree);
    QFETCH(QStringList, look);
    QFETCH(bool, named);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const fs::path top = root.path().toStdString();
    StandIns standIns;
    layOut(top, tree, standIns);
    const PortLook found = PortSearch::machine(top).look();
    QCOMPARE(described(found, top), look);
    QCOMPARE(found.named, named);
}

void TestPortSearch::radioIsKnownByItsIdentity_data()
{
    QTest::addColumn<QStringList>("heard"); // the tree when the radio answered
    QTest::addColumn<QString>("radio");     // the name it answered under
    QTest::addColumn<QStringList>("later"); // made while it was still there
    QTest::addColumn<QStringList>("after"); // the tree once it was unplugged and more came
    QTest::addColumn<QStringList>("found"); // the devices of the look now taken for the radio

    const QString radioId = "dev/serial/by-id/usb-Radio_CAT_R1-if00-port0";
    const QString gpsId = "dev/serial/by-id/usb-Prolific_GPS-if00-port0";
    // Two adapters without a serial number: udev gives both this name, and points it at the one
    // plugged in last.
    const QString sharedId = "dev/serial/by-id/usb-1a86_USB_Serial-if00-port0";
    const auto socket = [](int number) {
        return "dev/serial/by-path/pci-0000:00:14.0-usb-0:" + QString::number(number) +
               ":1.0-port0";
    };

    QTest::newRow("udev's links made after it answered; its kernel name reused by a GPS")
        << QStringList{"dev/ttyUSB0"} << "dev/ttyUSB0"
        << QStringList{radioId + " -> ../../ttyUSB0", socket(1) + " -> ../../ttyUSB0"}
        << QStringList{"dev/ttyUSB0",
                       "dev/ttyUSB2",
                       gpsId + " -> ../../ttyUSB0",
                       socket(2) + " -> ../../ttyUSB0",
                       radioId + " -> ../../ttyUSB2",
                       socket(1) + " -> ../../ttyUSB2"}
        << QStringList{radioId};
    QTest::newRow("kernel name reused, no udev: the adapter's serial number, in any socket")
        << QStringList{"dev/ttyUSB0"} + usbTty("ttyUSB0", "1-1", "10c4:ea60", "R1") << "dev/ttyUSB0"
        << QStringList{}
        << QStringList{"dev/ttyUSB0", "dev/ttyUSB2"} + usbTty("ttyUSB0", "1-2", "067b:2303", "G1") +
               usbTty("ttyUSB2", "1-3", "10c4:ea60", "R1")
        << QStringList{"dev/ttyUSB2"};
    const QStringList twins{"dev/ttyUSB0", "dev/ttyUSB1", sharedId + " -> ../../ttyUSB0",
                            socket(1) + " -> ../../ttyUSB0", socket(2) + " -> ../../ttyUSB1"};
    QTest::newRow("shared by-id name: the other adapter is not the radio, back in its socket it is")
        << twins << sharedId << QStringList{}
        << QStringList{"dev/ttyUSB1", "dev/ttyUSB2", sharedId + " -> ../../ttyUSB2",
                       socket(1) + " -> ../../ttyUSB2", socket(2) + " -> ../../ttyUSB1"}
        << QStringList{sharedId};
    QTest::newRow("shared by-id name leading to the other adapter: the radio found by its socket")
        << twins << sharedId << QStringList{}
        << QStringList{"dev/ttyUSB1", "dev/ttyUSB2", sharedId + " -> ../../ttyUSB1",
                       socket(1) + " -> ../../ttyUSB2", socket(2) + " -> ../../ttyUSB1"}
        << QStringList{socket(1)};
    QTest::newRow("adapters without a serial number, no udev: the socket")
        << QStringList{"dev/ttyUSB0", "dev/ttyUSB1"} + usbTty("ttyUSB0", "1-1", "1a86:7523", "") +
               usbTty("ttyUSB1", "1-2", "1a86:7523", "")
        << "dev/ttyUSB0" << QStringList{}
        << QStringList{"dev/ttyUSB0", "dev/ttyUSB1"} + usbTty("ttyUSB0", "1-2", "1a86:7523", "") +
               usbTty("ttyUSB1", "1-1", "1a86:7523", "")
        << QStringList{"dev/ttyUSB1"};
    QTest::newRow("the other port of the radio's own dual adapter is not the radio")
        << QStringList{"dev/ttyUSB0", "dev/ttyUSB1"} +
               usbTty("ttyUSB0", "1-1", "10c4:ea70", "R1", "00") +
               usbTty("ttyUSB1", "1-1", "10c4:ea70", "R1", "01")
        << "dev/ttyUSB0" << QStringList{}
        << QStringList{"dev/ttyUSB2", "dev/ttyUSB3"} +
               usbTty("ttyUSB2", "1-1", "10c4:ea70", "R1", "01") +
               usbTty("ttyUSB3", "1-1", "10c4:ea70", "R1", "00")
        << QStringList{"dev/ttyUSB3"};
    QTest::newRow("nothing but the kernel name: the name is the identity")
        << QStringList{"dev/ttyUSB0"} << "dev/ttyUSB0" << QStringList{}
        << QStringList{"dev/ttyUSB1", "dev/ttyUSB0"} << QStringList{"dev/ttyUSB0"};
    QTest::newRow("the operator's name, whatever it leads to")
        << QStringList{"dev/ttyUSB0", "dev/ttyCAT -> ttyUSB0"} << "dev/ttyCAT" << QStringList{}
        << QStringList{"dev/ttyUSB3", "dev/ttyCAT -> ttyUSB3"} << QStringList{"dev/ttyCAT"};
    QTest::newRow("heard before the operator named it: found under the operator's name")
        << QStringList{"dev/ttyUSB0", radioId + " -> ../../ttyUSB0"} << radioId << QStringList{}
        << QStringList{"dev/ttyUSB3", radioId + " -> ../../ttyUSB3", "dev/ttyCAT -> ttyUSB3"}
        << QStringList{"dev/ttyCAT"};
}

void TestPortSearch::radioIsKnownByItsIdentity()
{
    QFETCH(QStringList, heard);
    QFETCH(QString, radio);
    QFETCH(QStringList, later);
    QFETCH(QStringList, after);
    QFETCH(QStringList, found);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const fs::path top = root.path().toStdString();
    const PortSearch search = PortSearch::machine(top);
    StandIns standIns;
    layOut(top, heard, standIns);
    const PortLook atFirst = search.look();
    const auto at = std::find(atFirst.devices.begin(), atFirst.devices.end(),
                              (top / radio.toStdString()).string());
    QVERIFY2(at != atFirst.devices.end(), qPrintable(described(atFirst, top).join(", ")));
    DeviceIdentity identity = atFirst.identity(std::size_t(at - atFirst.devices.begin()));
    layOut(top, later, standIns);
    identity.join(DeviceIdentity::read(top, {identity.name}).front());

    // Unplugged: its names go with it, and the next devices get theirs.
    fs::remove_all(top / "dev");
    fs::remove_all(top / "sys");
    layOut(top, after, standIns);
    const PortLook now = search.look();
    QStringList recognised;
    for (std::size_t index = 0; index < now.devices.size(); ++index) {
        if (identity.recognises(now.identity(index)))
            recognised << described(PortLook{{now.devices[index]}, {}, false, {}}, top);
    }
    QCOMPARE(recognised, found);
}

void TestPortSearch::pinnedBuildLooksNowhereElse()
{
    // The build's choice stands, present or not, and no other device is worth a word; its name
    // is all that identifies it (a pseudo-terminal far from /dev, say).
    const PortSearch pinned = PortSearch::pinned("/dev/pts/9");
    QVERIFY(pinned.isPinned());
    const PortLook look = pinned.look();
    QCOMPARE(look.devices, std::vector<std::string>{"/dev/pts/9"});
    QVERIFY(look.passedOver.empty());
    QVERIFY(look.named);
    QVERIFY(look.identity(0).recognises(DeviceIdentity::ofName("/dev/pts/9")));
    QVERIFY(!look.identity(0).recognises(DeviceIdentity::ofName("/dev/pts/8")));
}

QTEST_GUILESS_MAIN(TestPortSearch)
#include "tst_portsearch.moc"

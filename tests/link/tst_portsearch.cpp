// SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Which device is port 1: the search order over a temporary tree laid out like the machine's
// /dev and /sys, and the line opening what it finds.
#include "portsearch.h"
#include "posixserialline.h"

#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include <pty.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Lays out `entries` below `root`: "dev/ttyUSB0" (a device node's stand-in), "dev/serial/by-id/x
// -> ../../ttyUSB0" (a link) or "sys/class/tty/ttyS0/type = 4" (a file with that text).
void layOut(const fs::path& root, const QStringList& entries)
{
    for (const QString& entry : entries) {
        const QStringList link = entry.split(" -> ");
        const QStringList file = entry.split(" = ");
        const fs::path path = root / (link.size() == 2 ? link[0] : file[0]).toStdString();
        fs::create_directories(path.parent_path());
        if (link.size() == 2)
            fs::create_symlink(link[1].toStdString(), path);
        else
            std::ofstream(path) << (file.size() == 2 ? file[1].toStdString() : std::string());
    }
}

} // namespace

class TestPortSearch : public QObject
{
    Q_OBJECT

private slots:
    void findsPortOne_data();
    void findsPortOne();
    void lineOpensWhatItFinds();
};

void TestPortSearch::findsPortOne_data()
{
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QString>("portOne"); // below the root; empty for none

    const QString radio = "dev/serial/by-id/usb-Radio_CAT-if00-port0 -> ../../ttyUSB1";
    QTest::newRow("nothing") << QStringList{"dev/tty0", "dev/ttyS"} << "";
    QTest::newRow("by-id only") << QStringList{"dev/ttyUSB1", radio}
                                << "dev/serial/by-id/usb-Radio_CAT-if00-port0";
    QTest::newRow("by-id in name order")
        << QStringList{"dev/ttyUSB1", "dev/ttyACM0", radio,
                       "dev/serial/by-id/usb-Radio_CAT-if01-port0 -> ../../ttyACM0"}
        << "dev/serial/by-id/usb-Radio_CAT-if00-port0";
    QTest::newRow("by-path only")
        << QStringList{"dev/ttyUSB0", "dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0 -> "
                                      "../../ttyUSB0"}
        << "dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0";
    QTest::newRow("by-id and by-path to one device")
        << QStringList{"dev/ttyUSB1", radio, "dev/serial/by-path/pci-usb-0:1 -> ../../ttyUSB1"}
        << "dev/serial/by-id/usb-Radio_CAT-if00-port0";
    QTest::newRow("dangling by-id link")
        << QStringList{"dev/serial/by-id/usb-Gone-if00 -> ../../ttyUSB7", "dev/ttyACM0"}
        << "dev/ttyACM0";
    QTest::newRow("ttyUSB by number, not by name")
        << QStringList{"dev/ttyUSB10", "dev/ttyUSB2", "dev/ttyUSBx", "dev/ttyACM0"}
        << "dev/ttyUSB2";
    QTest::newRow("ttyACM without udev")
        << QStringList{"dev/ttyACM3", "dev/ttyACM1"} << "dev/ttyACM1";
    QTest::newRow("ttyS without hardware")
        << QStringList{"dev/ttyS0", "dev/ttyS1", "sys/class/tty/ttyS0/type = 0",
                       "sys/class/tty/ttyS1/type = 0\n"}
        << "";
    QTest::newRow("ttyS with hardware") << QStringList{"dev/ttyS0",
                                                       "dev/ttyS1",
                                                       "dev/ttyS12",
                                                       "sys/class/tty/ttyS0/type = 0",
                                                       "sys/class/tty/ttyS1/type = 4\n",
                                                       "sys/class/tty/ttyS12/type = 4\n"}
                                        << "dev/ttyS1";
    QTest::newRow("ttyS with no kernel entry") << QStringList{"dev/ttyS0"} << "";
    QTest::newRow("USB before the built-in port")
        << QStringList{"dev/ttyS0", "sys/class/tty/ttyS0/type = 4", "dev/ttyUSB0"} << "dev/ttyUSB0";
}

void TestPortSearch::findsPortOne()
{
    QFETCH(QStringList, tree);
    QFETCH(QString, portOne);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const fs::path top = root.path().toStdString();
    layOut(top, tree);
    const auto found = PortSearch::machine(top).find();
    QCOMPARE(QString::fromStdString(found.value_or("")),
             portOne.isEmpty() ? QString()
                               : QString::fromStdString((top / portOne.toStdString()).string()));
}

void TestPortSearch::lineOpensWhatItFinds()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const fs::path top = root.path().toStdString();
    // A build that names its device gets that one, present or not.
    QCOMPARE(PortSearch::pinned("/dev/ttyUSB9").find(), std::optional<std::string>("/dev/ttyUSB9"));

    PosixSerialLine line(PortSearch::machine(top));
    const auto nothing = line.open();
    QVERIFY(nothing);
    QVERIFY(nothing->noPortFound());
    QVERIFY(!line.isOpen());

    // A radio's USB port, linked under by-id as udev does: opened by that name, looked for anew.
    int master = -1;
    int slave = -1;
    QCOMPARE(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const std::string byId = (top / "dev/serial/by-id/usb-Radio_CAT-if00-port0").string();
    layOut(top, {QString::fromStdString(byId.substr(top.string().size() + 1)) + " -> " +
                 QString::fromLatin1(::ptsname(master))});
    QVERIFY(!line.open());
    QVERIFY(line.isOpen());
    QCOMPARE(line.device(), byId);
    line.close();
    QCOMPARE(line.device(), byId); // still says which device it was
    ::close(slave);
    ::close(master);

    // Something present that is no serial port.
    layOut(top, {"dev/ttyUSB0"});
    fs::remove(byId);
    const auto notATerminal = line.open();
    QVERIFY(notATerminal);
    QCOMPARE(notATerminal->device, (top / "dev/ttyUSB0").string());
    QCOMPARE(notATerminal->error, ENOTTY);
}

QTEST_GUILESS_MAIN(TestPortSearch)
#include "tst_portsearch.moc"

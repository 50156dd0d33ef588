/*
 * Checks the pictures built into the program as Qt resources: that they exist, have the expected
 * format and size, and are large enough for the areas laid over them. Most checks read the
 * resource through QImageReader, while the back panel test loads pixmaps by way of
 * DeviceImageRetriever and compares them with the rectangles that BackPanel reports for real
 * devices. Names are put together from a language, a state and a role, so a missing combination
 * shows up as a failed size or format. The device test needs a scheduler installed for as long as
 * its devices exist.
 */
#include "client/widgets/Helpers.h"

#include "network/device/Host.h"
#include "network/link/Confluo.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"
#include "network/topology/BackPanel.h"
#include "util/Scheduler.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>

namespace {

using namespace kv;

// Each row is looked up twice, once directly as a resource and once through the retriever, so a
// picture that is present but cannot be loaded by the retriever fails too.
TEST(ImagesTest, BuiltInImagesHaveTheirSizesAndFormats)
{
    struct Row {
        const char* name;
        int width, height;
        const char* format;
    };
    const Row rows[] = {
        {"dialog_background.jpg", 104, 72, "jpeg"}, {"info.gif", 32, 32, "gif"},  {"warn.gif", 32, 32, "gif"},
        {"error.gif", 31, 32, "gif"},               {"question.gif", 32, 32, "gif"}, {"plexavian24.gif", 24, 24, "gif"},
        {"en_btn_enabled_ok.png", 79, 33, "png"},   {"ja_btn_pressed_cancel.png", 79, 33, "png"},
        {"ja_btn_rollover_connect.png", 79, 33, "png"}, {"en_btn_disabled_ok.png", 79, 33, "png"},
        {"printer_enabled.png", 24, 24, "png"},     {"traceletmon_pressed.png", 24, 24, "png"},
        {"insertfile.png", 40, 44, "png"},          {"line3.gif", 32, 16, "gif"},
    };
    for (const Row& r : rows) {
        // The leading colon makes this a path into the resources compiled into the program, so no
        // file on disk is involved. A missing resource gives an empty format and an invalid size,
        // and both comparisons fail.
        QImageReader reader(QLatin1Char(':') + DeviceImageRetriever::imagePath() + QLatin1String(r.name));
        EXPECT_EQ(reader.format(), QByteArray(r.format)) << r.name;
        EXPECT_EQ(reader.size(), QSize(r.width, r.height)) << r.name;
        EXPECT_FALSE(DeviceImageRetriever::getInstance().getImage(QLatin1String(r.name)).isNull()) << r.name;
    }
    // Names that the windows rely on being absent.
    for (const char* absent : {"copy_disabled.png", "en_btn_enabled_NA.png", "ja_btn_disabled_yes.png"})
        EXPECT_FALSE(QFile::exists(QLatin1Char(':') + DeviceImageRetriever::imagePath() + QLatin1String(absent))) << absent;
}

TEST(ImagesTest, TopologyToolbarButtonsHaveEveryState)
{
    // Sixteen names in four states make 64 pictures, for example router2600_rollover.png. Each
    // must be a 24x24 PNG, so that a button keeps its size when its state changes.
    for (const char* name : {"newkovrel", "open", "save", "printer", "clear", "file", "host", "confluo", "router2600",
                             "switch1900", "switch2950", "switch3550", "examora", "cfgvault", "confluomgr", "traceletmon"}) {
        for (const char* state : {"_enabled.png", "_rollover.png", "_pressed.png", "_disabled.png"}) {
            const QString image = QLatin1String(name) + QLatin1String(state);
            QImageReader reader(QLatin1Char(':') + DeviceImageRetriever::imagePath() + image);
            EXPECT_EQ(reader.format(), QByteArray("png")) << qPrintable(image);
            EXPECT_EQ(reader.size(), QSize(24, 24)) << qPrintable(image);
        }
    }
}

}  // namespace

// ---- back panels ----

namespace {

TEST(ImagesTest, EveryBackPanelAreaLiesInsideItsImage)
{
    // Declared before the list of devices and installed before the first one is made, so it is
    // there for their whole lifetime.
    kv::ManualScheduler clock;
    kv::Scheduler::setInstance(&clock);
    std::vector<std::unique_ptr<kv::Node>> devices;
    devices.push_back(std::make_unique<kv::Router2600>());
    devices.push_back(std::make_unique<kv::Router3200>());
    devices.push_back(std::make_unique<kv::Switch1900>());
    devices.push_back(std::make_unique<kv::Switch2950>());
    devices.push_back(std::make_unique<kv::Switch3550>());
    devices.push_back(std::make_unique<kv::Switch4000>());
    devices.push_back(std::make_unique<kv::Host>());
    devices.push_back(std::make_unique<kv::WirelessHost>());
    devices.push_back(std::make_unique<kv::Confluo>());
    for (const auto& device : devices) {
        const QString name = kv::BackPanel::imageName(device->getModel());
        const QPixmap image = DeviceImageRetriever::getInstance().getImage(name);
        // Asserted, because a null picture has an empty rectangle and every area below would then
        // fail for the same reason.
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        // The comparison in the sum below counts as 1 when true. A device of model Host or Confluo
        // with n ports therefore needs n + 2 areas, and one of any other model n + 1.
        const QList<kv::BackPanelArea> areas = kv::BackPanel::areas(*device);
        // Every port, the close area, and the host's address or the connector's configure area.
        EXPECT_EQ(areas.size(), device->getInterfaces().size() + 1
                                    + (device->getModel() == kv::NodeModel::Host
                                       || device->getModel() == kv::NodeModel::Confluo))
            << device->getType().toStdString();
        for (const kv::BackPanelArea& area : areas) {
            // Checked separately, because an area without width or height could never be clicked,
            // wherever it lies.
            EXPECT_FALSE(area.rect.isEmpty()) << device->getType().toStdString() << ' ' << area.name.toStdString();
            EXPECT_TRUE(image.rect().contains(area.rect))
                << device->getType().toStdString() << ' ' << area.name.toStdString();
        }
        // The serial port marks lie inside too.
        const QSize mark = DeviceImageRetriever::getInstance().getImage(QStringLiteral("closeserial.gif")).size();
        for (kv::NodeInterface* port : device->getInterfaces()) {
            // Ports count as serial here by their shape: only those more than twice as wide as
            // high are checked. A port of 40x20 is skipped, one of 41x20 is not.
            if (port->getDimension().width() <= port->getDimension().height() * 2)
                continue;
            // The mark starts to the left of and above the port's point. For a port at 100,50 its
            // corner is 92,46 on a Router2600 and 88,41 on any other model.
            const QPoint offset = device->getModel() == kv::NodeModel::Router2600 ? QPoint(-8, -4) : QPoint(-12, -9);
            EXPECT_TRUE(image.rect().contains(QRect(port->getPoint() + offset, mark)))
                << device->getType().toStdString() << ' ' << port->getName().toStdString();
        }
    }
    // The devices are destroyed while the scheduler is still installed. Left to the end of the
    // test, they would go after it had been removed.
    devices.clear();
    kv::Scheduler::setInstance(nullptr);
}

TEST(ImagesTest, CableMarksAndSerialButtonsInBothLanguagesAndEveryState)
{
    for (const char* name : {"closeserial.gif", "occupiedport.gif"}) {
        QImageReader reader(QLatin1Char(':') + DeviceImageRetriever::imagePath() + QLatin1String(name));
        EXPECT_EQ(reader.format(), QByteArray("gif")) << name;
    }
    // The exact size is fixed only for this picture. For closeserial.gif the format alone is
    // checked here, and the back panel test uses whatever size it has.
    EXPECT_EQ(QImageReader(QLatin1Char(':') + DeviceImageRetriever::imagePath() + QStringLiteral("occupiedport.gif")).size(),
              QSize(30, 23));
    // Two languages, four states and two roles give 16 names, such as ja_btn_pressed_dte.png. All
    // share the 79x33 size of the OK and cancel buttons.
    for (const char* lang : {"en", "ja"}) {
        for (const char* state : {"enabled", "rollover", "pressed", "disabled"}) {
            for (const char* role : {"dce", "dte"}) {
                const QString name = QLatin1String(lang) + QStringLiteral("_btn_") + QLatin1String(state)
                    + QLatin1Char('_') + QLatin1String(role) + QStringLiteral(".png");
                EXPECT_EQ(QImageReader(QLatin1Char(':') + DeviceImageRetriever::imagePath() + name).size(),
                          QSize(79, 33))
                    << name.toStdString();
            }
        }
    }
}

}  // namespace

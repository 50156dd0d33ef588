/*
 * Checks the images compiled into the program as Qt resources: that they are found under the image
 * path and have the expected format and size. Both tests read them with QImageReader; the first
 * also loads them through DeviceImageRetriever and checks that some names do not exist.
 */
#include "client/Helpers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>

namespace {

using namespace kv;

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
    };
    for (const Row& r : rows) {
        // The leading colon makes Qt look in the compiled-in resources and not on disk. The reader
        // detects the format from the content, so a GIF stored under a .png name would fail here.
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
    for (const char* name : {"newkovrel", "open", "save", "printer", "clear", "file", "host", "confluo", "router2600",
                             "switch1900", "switch2950", "switch3550", "examora", "cfgvault", "confluomgr", "traceletmon"}) {
        // Sixteen names in four states make 64 images; the name in the failure text tells which
        // one is missing.
        for (const char* state : {"_enabled.png", "_rollover.png", "_pressed.png", "_disabled.png"}) {
            const QString image = QLatin1String(name) + QLatin1String(state);
            QImageReader reader(QLatin1Char(':') + DeviceImageRetriever::imagePath() + image);
            EXPECT_EQ(reader.format(), QByteArray("png")) << qPrintable(image);
            EXPECT_EQ(reader.size(), QSize(24, 24)) << qPrintable(image);
        }
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include "platform/qt/QtHost.h"

// One Qt application for the whole run. Without a display given, the tests run on Qt's
// offscreen platform (test discovery runs this binary too); tests that need a platform of
// their own name it at build time.
int main(int argc, char** argv)
{
#ifdef ZENTAVIO_QT_PLATFORM
    qputenv("QT_QPA_PLATFORM", QByteArray(ZENTAVIO_QT_PLATFORM));
#else
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
#endif
    ::testing::InitGoogleTest(&argc, argv);
    zentavio::platform::QtHost host(argc, argv);
    return RUN_ALL_TESTS();
}

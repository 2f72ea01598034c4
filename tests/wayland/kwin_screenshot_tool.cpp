// lumero32-kwin-shot: the whole workspace of the KWin on the session bus as a
// binary PPM (P6, 8 bits) on standard output, for the tests under KWin.
//
// KWin's screenshot interface org.kde.KWin.ScreenShot2 (CaptureWorkspace) is
// the one that KDE Plasma 5.27 and Plasma 6 both offer: Plasma 6 dropped the
// older org.kde.kwin.Screenshot at /Screenshot. KWin writes the raw pixels
// into a pipe whose writing end travels with the call, and answers with their
// size, stride and QImage format.
//
// KWin serves only clients it trusts: one of its own user, with
// KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 in its environment.
//
// Exit status 0 with a picture; 2 when KWin is on the bus but offers no such
// interface; 1 for any other failure (KWin not on the bus, a broken answer).
// The cause goes to standard error.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QImage>
#include <QVariantMap>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* Service = "org.kde.KWin";
constexpr const char* Path = "/org/kde/KWin/ScreenShot2";
constexpr const char* Interface = "org.kde.KWin.ScreenShot2";

int fail(int status, const QString& why)
{
    std::fprintf(stderr, "lumero32-kwin-shot: %s\n", qPrintable(why));
    return status;
}

// Everything that arrives on `fd` until its last writer closes it, or what
// came until `deadline` from a writer that never did.
std::string readAll(int fd, std::chrono::steady_clock::time_point deadline)
{
    using namespace std::chrono;
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0)
            break;
        pollfd watched { fd, POLLIN, 0 };
        const int ready = poll(&watched, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got > 0)
            bytes.append(chunk, size_t(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    return bytes;
}

// The image as KWin describes it, or a null image when the answer does not
// match the bytes.
QImage imageOf(const QVariantMap& results, const std::string& bytes)
{
    const QString type = results.value("type", "raw").toString();
    const int width = results.value("width").toInt();
    const int height = results.value("height").toInt();
    const qsizetype stride = results.value("stride").toLongLong();
    const auto format = QImage::Format(results.value("format").toUInt());
    if (type != "raw" || width <= 0 || height <= 0 || stride < width || format == QImage::Format_Invalid
        || bytes.size() < size_t(stride) * size_t(height))
        return {};
    return QImage(reinterpret_cast<const uchar*>(bytes.data()), width, height, stride, format)
        .convertToFormat(QImage::Format_RGB888);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return fail(1, "no session bus: " + bus.lastError().message());
    if (!bus.interface()->isServiceRegistered(Service))
        return fail(1, QString("%1 is not on the session bus").arg(Service));

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return fail(1, "no pipe");
    // KWin may write before it answers or after, and more than a pipe holds:
    // the pipe is drained while the call runs. The end comes once KWin and
    // this process have both closed their writing ends.
    std::string bytes;
    std::thread reader([&] { bytes = readAll(fds[0], std::chrono::steady_clock::now() + std::chrono::seconds(10)); });

    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, "CaptureWorkspace");
    const QVariantMap options { { "include-cursor", false }, { "native-resolution", true } };
    call << options << QVariant::fromValue(QDBusUnixFileDescriptor(fds[1]));
    close(fds[1]);
    const QDBusMessage answer = bus.call(call, QDBus::Block, 5000);
    call = QDBusMessage(); // its copy of the writing end
    if (answer.type() == QDBusMessage::ErrorMessage) {
        reader.join();
        close(fds[0]);
        const bool absent = answer.errorName() == "org.freedesktop.DBus.Error.UnknownObject"
            || answer.errorName() == "org.freedesktop.DBus.Error.UnknownInterface"
            || answer.errorName() == "org.freedesktop.DBus.Error.UnknownMethod";
        return fail(absent ? 2 : 1,
            QString("%1 %2 %3.CaptureWorkspace: %4: %5")
                .arg(Service, Path, Interface, answer.errorName(), answer.errorMessage()));
    }
    reader.join();
    close(fds[0]);

    const QDBusReply<QVariantMap> results(answer);
    const QImage image = imageOf(results.value(), bytes);
    if (image.isNull())
        return fail(1, QString("KWin's answer does not describe the %1 bytes it wrote").arg(bytes.size()));
    std::printf("P6\n%d %d\n255\n", image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        std::fwrite(image.constScanLine(y), 3, size_t(image.width()), stdout);
    return std::fflush(stdout) == 0 ? 0 : fail(1, "cannot write the picture");
}

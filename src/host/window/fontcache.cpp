// The public fonts and their metrics kept between runs, in the user's cache
// folder ($XDG_CACHE_HOME/duv/fonts): measuring them makes a font engine for
// every fixed-pitch family at every nominal size, and that was most of what
// the fonts cost at each start. The record is used only under the font setup
// it was measured in: the listing rules (which families, which sizes), Qt's
// and fontconfig's versions, the locale (family names may be translated),
// the platform, the screen's font resolution, every family in the font
// database in order, and the size and time of every font configuration file
// and of every fixed-pitch font file.
// A record that is damaged or was made under another setup is measured over.
// Only a regular file is read or written: a FIFO or a device in the cache's
// place (or a link to one) would hold the start, so the fonts are then
// measured and the thing left as it is.
#include "host/window/layer.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <iterator>

namespace host {

namespace {

constexpr char recordTag[] = "duv public fonts 1";
constexpr QDataStream::Version streamVersion = QDataStream::Qt_6_0;

QString cachePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/duv/fonts");
}

void addStamp(QByteArray& key, const char* path)
{
    key += path;
    struct stat file;
    if (stat(path, &file) == 0)
        key += ' ' + QByteArray::number(qint64(file.st_size)) + ' ' + QByteArray::number(qint64(file.st_mtim.tv_sec)) +
               '.' + QByteArray::number(qint64(file.st_mtim.tv_nsec));
    key += '\n';
}

// Font files change in place when their package is upgraded, and the
// configuration decides which face a family resolves to and how it is hinted.
void addFontconfigStamps(QByteArray& key)
{
    if (FcStrList* files = FcConfigGetConfigFiles(nullptr)) {
        while (const FcChar8* file = FcStrListNext(files))
            addStamp(key, reinterpret_cast<const char*>(file));
        FcStrListDone(files);
    }
    FcPattern* all = FcPatternCreate();
    FcObjectSet* wanted = FcObjectSetBuild(FC_FILE, FC_SPACING, nullptr);
    if (FcFontSet* fonts = all && wanted ? FcFontList(nullptr, all, wanted) : nullptr) {
        for (int i = 0; i < fonts->nfont; ++i) {
            int spacing = FC_PROPORTIONAL;
            FcChar8* file = nullptr;
            // Qt calls a face fixed-pitch from FC_MONO on.
            if (FcPatternGetInteger(fonts->fonts[i], FC_SPACING, 0, &spacing) == FcResultMatch && spacing >= FC_MONO &&
                FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                addStamp(key, reinterpret_cast<const char*>(file));
        }
        FcFontSetDestroy(fonts);
    }
    if (wanted)
        FcObjectSetDestroy(wanted);
    if (all)
        FcPatternDestroy(all);
}

bool isNominalSize(qint32 points)
{
    return std::find(std::begin(nominalSizes), std::end(nominalSizes), points) != std::end(nominalSizes);
}

} // namespace

QByteArray fontSetupKey(std::pair<int, int> resolution)
{
    QByteArray key = recordTag;
    key += "\nrules " + QByteArray::number(familyFilterVersion) + " sizes";
    for (int points : nominalSizes)
        key += ' ' + QByteArray::number(points);
    key += '\n';
    key += qVersion();
    key += " fontconfig " + QByteArray::number(FcGetVersion());
    key += '\n';
    key += std::setlocale(LC_ALL, nullptr);
    key += '\n' + QGuiApplication::platformName().toUtf8() + '\n';
    key += QByteArray::number(resolution.first) + ' ' + QByteArray::number(resolution.second) + ' ' +
           QByteArray::number(qulonglong(sizeof(FONTMETRICS))) + '\n';
    for (const QString& family : QFontDatabase::families())
        key += family.toUtf8() + '\n';
    addFontconfigStamps(key);
    return key;
}

bool readFontCache(const QByteArray& key, std::vector<PublicFont>& fonts)
{
    const QString path = cachePath();
    if (path.isEmpty())
        return false;
    // Opened without waiting for a writer, then taken only if it is a file.
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status;
    QFile file;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(fd);
        return false;
    }
    QDataStream in(&file);
    in.setVersion(streamVersion);
    QByteArray storedKey;
    quint32 count = 0;
    in >> storedKey >> count;
    if (in.status() != QDataStream::Ok || storedKey != key)
        return false;
    std::vector<PublicFont> read;
    // A damaged count ends with the data, never with memory asked for in advance.
    for (quint32 i = 0; i < count; ++i) {
        PublicFont font{};
        qint32 points = 0;
        QByteArray metrics;
        in >> font.family >> points >> metrics;
        if (in.status() != QDataStream::Ok || !isNominalSize(points) || metrics.size() != qsizetype(sizeof font.metrics))
            return false;
        font.points = points;
        std::memcpy(&font.metrics, metrics.constData(), sizeof font.metrics);
        if (font.metrics.lMatch != LONG(i + 1))
            return false;
        read.push_back(std::move(font));
    }
    if (!in.atEnd())
        return false;
    fonts = std::move(read);
    return true;
}

void writeFontCache(const QByteArray& key, const std::vector<PublicFont>& fonts)
{
    const QString path = cachePath();
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).path()))
        return;
    struct stat status;
    if (stat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return;
    // Written whole under another name and then renamed: a reader, or a
    // program started beside this one, never sees half a record.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QDataStream out(&file);
    out.setVersion(streamVersion);
    out << key << quint32(fonts.size());
    for (const PublicFont& font : fonts)
        out << font.family << qint32(font.points)
            << QByteArray(reinterpret_cast<const char*>(&font.metrics), qsizetype(sizeof font.metrics));
    file.commit();
}

} // namespace host

// The user profile: one binary value per application name and key, kept with
// QSettings in an INI file in the user's configuration folder
// ($XDG_CONFIG_HOME/duv/duv.ini, or ~/.config/duv/duv.ini). The file is
// named afresh on every call, so a changed XDG_CONFIG_HOME takes effect, and
// written only when a value changes. Only a regular file is a profile:
// anything else in its place (a FIFO, a device, a folder) reads as no
// profile and is never written, since opening it could wait for ever.
#include "host/window/layer.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {

QString profilePath()
{
    QString folder = QString::fromLocal8Bit(std::getenv("XDG_CONFIG_HOME"));
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.config");
    return folder + QStringLiteral("/duv/duv.ini");
}

// Whether the profile is a regular file (links followed), or missing (as a
// first run has it) when that counts.
bool isProfileFile(const QString& path, bool missingCounts)
{
    struct stat file;
    if (stat(QFile::encodeName(path).constData(), &file) != 0)
        return missingCounts && errno == ENOENT;
    return S_ISREG(file.st_mode);
}

QString entryName(PCSZ app, PCSZ key)
{
    return fromBytes(app) + QLatin1Char('/') + fromBytes(key);
}

// Whether the profile already holds what a write asks for. Writing the file
// takes a lock file and two flushes to disk, which a busy disk makes slow,
// and the program writes its settings on every exit.
bool holdsAlready(QSettings& profile, PCSZ app, PCSZ key, const void* data, ULONG length)
{
    if (!key) {
        profile.beginGroup(fromBytes(app));
        const bool empty = profile.allKeys().isEmpty();
        profile.endGroup();
        return empty;
    }
    const QVariant stored = profile.value(entryName(app, key));
    if (!data)
        return !stored.isValid();
    return stored.typeId() == QMetaType::QByteArray &&
           stored.toByteArray() == QByteArray::fromRawData(static_cast<const char*>(data), qsizetype(length));
}

} // namespace

} // namespace host

using namespace host;

BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, ULONG* pulBufferLength)
{
    if (hini != HINI_USERPROFILE || !pszApp || !pszKey || !pulBufferLength)
        return BOOL(fail(PMERR_INVALID_PARAMETER));
    const QString path = profilePath();
    if (!isProfileFile(path, false)) {
        *pulBufferLength = 0;
        return FALSE;
    }
    QSettings profile(path, QSettings::IniFormat);
    QVariant value = profile.value(entryName(pszApp, pszKey));
    if (!value.isValid()) {
        *pulBufferLength = 0;
        return FALSE;
    }
    // Whatever the file holds is only ever copied as bytes, never trusted for its size.
    QByteArray bytes = value.toByteArray();
    ULONG count = std::min<ULONG>(*pulBufferLength, ULONG(bytes.size()));
    if (pBuffer && count)
        std::memcpy(pBuffer, bytes.constData(), count);
    *pulBufferLength = pBuffer ? count : ULONG(bytes.size());
    return TRUE;
}

BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData, ULONG cchDataLen)
{
    if (hini != HINI_USERPROFILE || !pszApp)
        return BOOL(fail(PMERR_INVALID_PARAMETER));
    const QString path = profilePath();
    if (!isProfileFile(path, true))
        return BOOL(fail(PMERR_INVALID_PARAMETER));
    QSettings profile(path, QSettings::IniFormat);
    if (holdsAlready(profile, pszApp, pszKey, pData, cchDataLen))
        return TRUE;
    if (!pszKey)
        profile.remove(fromBytes(pszApp));
    else if (!pData)
        profile.remove(entryName(pszApp, pszKey));
    else
        profile.setValue(entryName(pszApp, pszKey),
                         QByteArray(static_cast<const char*>(pData), qsizetype(cchDataLen)));
    profile.sync();
    return profile.status() == QSettings::NoError ? TRUE : BOOL(fail(PMERR_INVALID_PARAMETER));
}

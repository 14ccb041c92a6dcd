#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>

#ifdef _WIN32

#include <QtGlobal>

// Windows cannot mount a small disk from a test. scripts/windows-test mounts
// a small tmpfs on the Linux side, names it as Wine sees it in
// SIOPS_SMALL_DISK and runs the full-disk tests with their temporary folder
// (TEMP) on it: a folder inside that disk counts as mounted.
class SmallTmpfs {
public:
    explicit SmallTmpfs(const QString &folder, int = 256) : m_folder(folder)
    {
        QDir().mkpath(folder);
        const QString disk = qEnvironmentVariable("SIOPS_SMALL_DISK");
        const QString inside = QDir::cleanPath(QDir(folder).absolutePath());
        const QString root = QDir::cleanPath(QDir(disk).absolutePath());
        m_mounted = !disk.isEmpty() && inside.startsWith(root + QLatin1Char('/'), Qt::CaseInsensitive);
        if (!m_mounted)
            m_why = QStringLiteral("sem disco pequeno: o scripts/windows-test monta um tmpfs, indica-o em "
                                   "SIOPS_SMALL_DISK e põe o TEMP do teste nele");
    }
    SmallTmpfs(const SmallTmpfs &) = delete;
    SmallTmpfs &operator=(const SmallTmpfs &) = delete;

    bool mounted() const { return m_mounted; }
    const QString &why() const { return m_why; }
    bool remountReadOnly() const { return false; }

    // Takes every free byte with a filler file, then gives `leave` back
    // (false when it could not).
    bool fill(qint64 leave = 0) const
    {
        QFile filler(m_folder + QStringLiteral("/enchimento"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'z');
        while (filler.write(block) == block.size()) {
        }
        while (filler.write(block.constData(), 1) == 1) {
        }
        return leave <= 0 || filler.resize(qMax<qint64>(0, filler.size() - leave));
    }

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_why;
};

#else

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

// A small tmpfs mounted on a folder for the life of the object, to see what
// the program does when a disk is full. Mounting needs root (the tests run as
// root); where it is refused, mounted() is false and why() says so.
class SmallTmpfs {
public:
    explicit SmallTmpfs(const QString &folder, int kib = 256) : m_folder(folder)
    {
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(kib) + "k";
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0)
            m_mounted = true;
        else
            m_why = QStringLiteral("mount de um tmpfs recusado: ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallTmpfs()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs &) = delete;
    SmallTmpfs &operator=(const SmallTmpfs &) = delete;

    bool mounted() const { return m_mounted; }
    const QString &why() const { return m_why; }

    // Makes the disk read-only, as a share mounted without write access.
    bool remountReadOnly() const
    {
        return m_mounted
            && ::mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

    // Takes every free byte with a filler file, then gives `leave` back
    // (false when it could not).
    bool fill(qint64 leave = 0) const
    {
        const int fd = ::open(QFile::encodeName(m_folder + QStringLiteral("/enchimento")).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'z');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        while (::write(fd, block.constData(), 1) > 0) {
        }
        const off_t size = ::lseek(fd, 0, SEEK_END);
        const bool given = leave <= 0 || (size >= 0 && ::ftruncate(fd, size > leave ? size - leave : 0) == 0);
        ::close(fd);
        return given;
    }

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_why;
};

#endif

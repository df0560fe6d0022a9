#pragma once
// The folders of a user of the real program, made for one test: home, data, config,
// cache and runtime (0700) in a temporary folder of their own, and the environment that
// points the program at them, so that runs of different tests never meet.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace varnholt::test {

class ProgramHome {
public:
    ProgramHome() : environment_(QProcessEnvironment::systemEnvironment()) {
        for (const char* name : {"home", "data", "config", "cache", "runtime"}) QDir(root_.path()).mkdir(name);
        ::chmod(QFile::encodeName(path("runtime")).constData(), 0700);
        environment_.insert("HOME", path("home"));
        environment_.insert("XDG_DATA_HOME", path("data"));
        environment_.insert("XDG_CONFIG_HOME", path("config"));
        environment_.insert("XDG_CACHE_HOME", path("cache"));
        environment_.insert("XDG_RUNTIME_DIR", path("runtime"));
    }

    bool isValid() const { return root_.isValid(); }
    /// The test's folder, which holds the user's folders.
    QString root() const { return root_.path(); }
    /// `name` inside the test's folder.
    QString path(const QString& name) const { return root_.filePath(name); }
    /// The system environment with the user's folders replaced by these.
    const QProcessEnvironment& environment() const { return environment_; }

    /// The per-user scratch folder, which holds one folder per running process.
    QString scratchBase() const { return path("runtime/org.varnholt.Lantrel.dicom"); }
    /// Whether a file named `name` lies anywhere under the scratch folder.
    bool scratchHolds(const QString& name) const {
        QDirIterator files(scratchBase(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext())
            if (QFileInfo(files.next()).fileName() == name) return true;
        return false;
    }

private:
    QTemporaryDir root_;
    QProcessEnvironment environment_;
};

}  // namespace varnholt::test

// Which database a desk uses: the environment variable before the file, the
// file's first real line, and refusals of what libpq cannot read or what
// would keep a password in the program's own files.
#include "store/storagechoice.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{

struct Case {
    const char *name;
    const char *variable;
    const char *file; // nullptr: no veritabani.ini
    const char *connInfo;
    const char *error; // part of the message; nullptr: none
};

TEST(StorageChoice, VariableThenFileThenTheSqliteFile)
{
    const Case cases[] = {
        {"nothing set", "", nullptr, "", nullptr},
        {"empty file", "", "", "", nullptr},
        {"only comments", "", "# sunucu\n; eski\n\n", "", nullptr},
        {"file", "", "# büro\n\n  host=sunucu dbname=sarvek user=buro  \nhost=ikinci\n",
         "host=sunucu dbname=sarvek user=buro", nullptr},
        {"windows line ends", "", "host=sunucu dbname=sarvek\r\n", "host=sunucu dbname=sarvek",
         nullptr},
        {"variable wins", "host=degisken", "host=dosya", "host=degisken", nullptr},
        {"blank variable", "   ", "host=dosya", "host=dosya", nullptr},
        {"uri", "postgresql://buro@sunucu/sarvek", nullptr, "postgresql://buro@sunucu/sarvek",
         nullptr},
        {"password in file", "", "host=sunucu password=gizli", "", "parola bulunmamalıdır"},
        {"password in uri", "postgresql://buro:gizli@sunucu/sarvek", nullptr, "",
         "parola bulunmamalıdır"},
        {"empty password is none", "host=sunucu password=''", nullptr, "host=sunucu password=''",
         nullptr},
        {"unreadable string", "", "host=sunucu dbname='açık", "", "okunamadı"},
        {"unknown keyword", "hots=sunucu", nullptr, "", "okunamadı"},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        if (c.file) {
            QFile f(QDir(dir.path()).filePath(QStringLiteral("veritabani.ini")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.file);
        }
        const storagechoice::Choice choice =
            storagechoice::read(dir.path(), QString::fromUtf8(c.variable));
        EXPECT_EQ(choice.connInfo, QString::fromUtf8(c.connInfo)) << c.name;
        if (c.error) {
            EXPECT_TRUE(choice.error.contains(QString::fromUtf8(c.error)))
                << c.name << ": " << choice.error.toStdString();
        } else {
            EXPECT_TRUE(choice.error.isEmpty()) << c.name << ": " << choice.error.toStdString();
        }
    }
}

TEST(StorageChoice, TheRefusalNamesWhereTheStringCameFrom)
{
    QTemporaryDir dir;
    EXPECT_TRUE(storagechoice::read(dir.path(), QStringLiteral("host=x password=y"))
                    .error.contains(QLatin1String("SARVEK_DB")));
    QFile f(QDir(dir.path()).filePath(QStringLiteral("veritabani.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("host=x password=y\n");
    f.close();
    EXPECT_TRUE(storagechoice::read(dir.path(), QString())
                    .error.contains(QDir::toNativeSeparators(f.fileName())));
}

} // namespace

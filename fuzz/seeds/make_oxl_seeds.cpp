// Seeds for the OXL fuzz targets: the export of every device of each ESI file named, one OXL file per ESI file.
//   oxl_fuzz_seeds OUTDIR FILE.xml...
#include "fuzz/fuzzsupport.h"

#include "esi/xmlparsing.h"

#include <QFile>
#include <QFileInfo>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTDIR FILE.xml...\n", argv[0]);
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    int written = 0;
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        QVector<str_FilenameDevice> files;
        if (esi_load_file(path, files).status != EsiLoadResult::Loaded || fuzz_device_count(files) == 0)
            continue;
        const std::vector<unsigned char> bytes = fuzz_export_all(files);
        QFile out(outDir + QLatin1Char('/') + QFileInfo(path).completeBaseName() + QStringLiteral(".oxl"));
        if (out.open(QIODevice::WriteOnly) &&
            out.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size()))
            ++written;
    }
    std::printf("%d seed files written\n", written);
    return 0;
}

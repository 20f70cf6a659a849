// Runs one send through the transfer filter library, as the companion does, so that a test
// can stop it at any moment: filter-child <library> <PC database> <handheld path> [--sync]
// (--sync: the send with synchronization, which also makes the partnership anew).
#include "platform/filter/TransferFilterApi.h"

#include <QCoreApplication>
#include <QLibrary>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const bool withSync = argc == 5 && std::strcmp(argv[4], "--sync") == 0;
    if (argc != 4 && !withSync) {
        std::fprintf(stderr,
                     "usage: filter-child <library> <PC database> <handheld path> [--sync]\n");
        return 2;
    }
    QLibrary library(QString::fromLocal8Bit(argv[1]));
    const auto send = reinterpret_cast<transfer_filter::TransferFunction>(
        library.resolve(transfer_filter::kDesktopToDevice));
    if (!send) {
        std::fprintf(stderr, "%s\n", qPrintable(library.errorString()));
        return 3;
    }
    const std::int32_t status = send(argv[2], "", withSync ? 1 : 0, 1, argv[3]);
    std::printf("%u\n", static_cast<unsigned>(status));
    return status == 0 ? 0 : 1;
}

// The floor for whole-program timings: a Qt Core program that only starts and prints.
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    const QCoreApplication application(argc, argv);
    std::puts("ok");
    return 0;
}

#pragma once
// The Russian locale as the default for as long as the guard lives, the one before it
// restored when it goes: the field's numbers and captions are written in it.
#include <QLocale>

namespace varnholt::test {

class RussianLocale {
public:
    RussianLocale() : previous_(QLocale()) { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    ~RussianLocale() { QLocale::setDefault(previous_); }
    RussianLocale(const RussianLocale&) = delete;
    RussianLocale& operator=(const RussianLocale&) = delete;

private:
    QLocale previous_;
};

}  // namespace varnholt::test

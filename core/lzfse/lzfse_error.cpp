#include "lzfse/lzfse_error.h"

namespace varnholt {

void throwDamagedLZFSE() { throw LZFSEError("Сжатые данные LZFSE повреждены или обрезаны."); }

void throwOversizedLZFSE() { throw LZFSEError("Распакованные данные LZFSE превышают допустимый размер."); }

}  // namespace varnholt

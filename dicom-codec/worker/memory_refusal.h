#pragma once
// Whether the worker was refused memory while it served a request: operator new failing
// (GDCM's and the codecs' buffers) or a sample buffer that could not be mapped. A request
// that fails after a refusal is answered as out of memory, and a worker that aborts after
// one exits with protocol::kOutOfMemoryExitStatus, so that the client can tell a decode
// that wanted more room from a file that cannot be read.
namespace dicom_codec {

/// Installs the new handler and the abort handler that note and report refusals.
void watchForRefusedMemory();
void noteRefusedMemory();
/// Whether memory was refused since the last call; forgets it.
bool takeRefusedMemory();

}  // namespace dicom_codec

// GDCM sizes OpenJPEG's thread pool with opj_get_num_cpus(). This definition in the
// worker's own executable takes the place of OpenJPEG's for GDCM's calls and answers
// with the worker's budget (worker/openjpeg_thread_budget.h). It is not part of the
// library that tests link, so GDCM called in any other process is unchanged. The
// samples do not depend on the number of threads.
#include "worker/openjpeg_thread_budget.h"

extern "C" int opj_get_num_cpus(void) { return dicom_codec::openJpegThreads(); }

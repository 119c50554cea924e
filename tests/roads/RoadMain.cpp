// The road program's application object, made before the roads run (see support/TestMain.cpp).
#include "RoadHarness.h"

namespace velk::test {

void SetUpProcess(int& argc, char** argv) { roads::StartProcess(argc, argv); }
void TearDownProcess() { roads::EndProcess(); }

}  // namespace velk::test

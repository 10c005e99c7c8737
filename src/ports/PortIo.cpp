#include "ports/PortIo.h"

namespace zentavio {

PortIo::~PortIo() = default;

} // namespace zentavio

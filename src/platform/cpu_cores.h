// cpu_cores.h - how many processors this program may run on.
#pragma once

// The processors the system lets this process use (fewer than the machine
// has under taskset or a container's CPU set); at least 1.
int usableCpuCores();

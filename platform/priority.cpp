/*
 * Sets the caller's nice value outright through setpriority, so repeated calls do not add up.
 */
#include "platform/priority.h"

#include <sys/resource.h>

void SetHighPriority() { (void)setpriority(PRIO_PROCESS, 0, -10); }

void SetNormalPriority() { (void)setpriority(PRIO_PROCESS, 0, 0); }

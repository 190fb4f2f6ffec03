#include "StCmn.h"

QV700STcmn::QV700STcmn() = default;
QV700STcmn::~QV700STcmn() = default;

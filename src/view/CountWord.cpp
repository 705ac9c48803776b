#include "view/CountWord.h"

const char* CountWord(long long count, const char* one, const char* many)
{
    return count == 1 || count == -1 ? one : many;
}

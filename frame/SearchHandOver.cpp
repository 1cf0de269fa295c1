/*
 * Holds the one definition of the two shared search fields.
 */
#include "frame/SearchHandOver.h"

namespace tlyjc {

rt::FString<6> SearchMode;
rt::FString<15> SearchResult;

}  // namespace tlyjc

# The engine's rules are checked in every build but the released ones
# (platform/contract.h); the same for every target, as the checks sit in
# headers too.
add_compile_definitions(VELORA_CONTRACTS=$<IF:$<CONFIG:Release,MinSizeRel>,0,1>)

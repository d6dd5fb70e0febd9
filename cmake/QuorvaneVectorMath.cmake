# The lanes' vector functions are the project's own (Source/dsp/VectorMath).
# Release builds keep the x86-64 baseline: no -march=native, and no contraction
# into fused multiply-adds, so the lanes stay bit-identical to the framework's
# scalar filters and the float chains.

add_library(quorvane-vector-math INTERFACE)
target_compile_options(quorvane-vector-math INTERFACE $<$<CXX_COMPILER_ID:GNU,Clang>:-ffp-contract=off>)

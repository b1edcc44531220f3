foo(;
%a = "\x4G";
/* open
#!/usr/bin/env escript
%% The Erlang aligned-PER oracle: the same ASN.1 modules compiled by
%% Erlang's asn1 application ("per"), answering one request a line:
%%   decode <Type> <hex>   -> ok <hex of the value encoded again> <value>
%%   recode <Type> <hex>   -> ok <hex of the value encoded again> (for long
%%                            values, whose printing would cost more than
%%                            the coding)
%%   encode <Type> <term>  -> ok <hex> (the term may be an expression that
%%                            makes it, such as binary:copy(<<7>>, 70000))
%%   time <Type> <hex> <n> -> ok <ns an encode> <ns a decode> (the value the
%%                            octets hold, coded n times each after a warm-up)
%%   decodetime <Type> <hex> <n> -> ok <ns a decode> <peak KiB> (decoded n
%%                            times after n div 10 decodings of warm-up,
%%                            never encoded: for a long value whose
%%                            decoding alone is measured; the peak resident
%%                            size of the virtual machine)
%% or "error <reason>" on one line. Types are named as the compiled module
%% names them (a name several modules define carries its module's name).
%% Usage: erlang_per.escript <folder of the compiled module> <requests file>
main([Folder, Requests]) ->
    true = code:add_patha(Folder),
    {ok, Text} = file:read_file(Requests),
    Lines = binary:split(Text, <<"\n">>, [global, trim_all]),
    lists:foreach(fun(Line) -> io:format("~s~n", [answer(Line)]) end, Lines).

answer(Line) ->
    [Op, Rest] = binary:split(Line, <<" ">>),
    [TypeName, Argument] = binary:split(Rest, <<" ">>),
    Type = binary_to_atom(TypeName),
    try request(Op, Type, Argument)
    catch Class:Reason -> ["error ", one_line(io_lib:format("~w:~w", [Class, Reason]))]
    end.

request(<<"decode">>, Type, Hex) ->
    case 'H323':decode(Type, binary:decode_hex(Hex)) of
        {ok, Value} ->
            {ok, Again} = 'H323':encode(Type, Value),
            ["ok ", binary:encode_hex(Again), " ", one_line(io_lib:print(Value, 1, 1000000, -1))];
        {error, Reason} ->
            ["error ", one_line(io_lib:format("~w", [Reason]))]
    end;
request(<<"recode">>, Type, Hex) ->
    case 'H323':decode(Type, binary:decode_hex(Hex)) of
        {ok, Value} ->
            {ok, Again} = 'H323':encode(Type, Value),
            ["ok ", binary:encode_hex(Again)];
        {error, Reason} ->
            ["error ", one_line(io_lib:format("~w", [Reason]))]
    end;
request(<<"encode">>, Type, TermText) ->
    {ok, Tokens, _} = erl_scan:string(binary_to_list(TermText) ++ "."),
    {ok, Expressions} = erl_parse:parse_exprs(Tokens),
    {value, Term, _} = erl_eval:exprs(Expressions, erl_eval:new_bindings()),
    case 'H323':encode(Type, Term) of
        {ok, Bytes} -> ["ok ", binary:encode_hex(Bytes)];
        {error, Reason} -> ["error ", one_line(io_lib:format("~w", [Reason]))]
    end;
request(<<"time">>, Type, Arguments) ->
    [Hex, CountText] = binary:split(Arguments, <<" ">>),
    Bytes = binary:decode_hex(Hex),
    Count = binary_to_integer(CountText),
    {ok, Value} = 'H323':decode(Type, Bytes),
    Encode = fun() -> {ok, _} = 'H323':encode(Type, Value) end,
    Decode = fun() -> {ok, _} = 'H323':decode(Type, Bytes) end,
    repeat(Count div 10 + 1, Encode),
    repeat(Count div 10 + 1, Decode),
    {EncodeMicros, _} = timer:tc(fun() -> repeat(Count, Encode) end),
    {DecodeMicros, _} = timer:tc(fun() -> repeat(Count, Decode) end),
    ["ok ", integer_to_list(EncodeMicros * 1000 div Count), " ", integer_to_list(DecodeMicros * 1000 div Count)];
request(<<"decodetime">>, Type, Arguments) ->
    [Hex, CountText] = binary:split(Arguments, <<" ">>),
    Bytes = binary:decode_hex(Hex),
    Count = binary_to_integer(CountText),
    Decode = fun() -> {ok, _} = 'H323':decode(Type, Bytes) end,
    repeat(Count div 10, Decode),
    {DecodeMicros, _} = timer:tc(fun() -> repeat(Count, Decode) end),
    {ok, Status} = file:read_file("/proc/self/status"),
    {match, [Peak]} = re:run(Status, "VmHWM:\\s*(\\d+)", [{capture, all_but_first, list}]),
    ["ok ", integer_to_list(DecodeMicros * 1000 div Count), " ", Peak].

repeat(0, _) -> ok;
repeat(N, F) -> F(), repeat(N - 1, F).

one_line(Chars) ->
    [case C of $\n -> $\s; _ -> C end || C <- lists:flatten(Chars)].

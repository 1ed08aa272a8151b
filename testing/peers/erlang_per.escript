#!/usr/bin/env escript
%% The Erlang aligned-PER oracle: the same ASN.1 modules compiled by
%% Erlang's asn1 application ("per"), answering one request a line:
%%   decode <Type> <hex>   -> ok <hex of the value encoded again> <value>
%%   encode <Type> <term>  -> ok <hex>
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
request(<<"encode">>, Type, TermText) ->
    {ok, Tokens, _} = erl_scan:string(binary_to_list(TermText) ++ "."),
    {ok, Term} = erl_parse:parse_term(Tokens),
    case 'H323':encode(Type, Term) of
        {ok, Bytes} -> ["ok ", binary:encode_hex(Bytes)];
        {error, Reason} -> ["error ", one_line(io_lib:format("~w", [Reason]))]
    end.

one_line(Chars) ->
    [case C of $\n -> $\s; _ -> C end || C <- lists:flatten(Chars)].

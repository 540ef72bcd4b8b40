ScriptName VelkarnSampleAlias extends ReferenceAlias
{A sample script for the first alias of Velkarn's controller quest. Velkarn.dll sends this
alias's scripts VK_OnCombat for each combat event of an actor of the kind the mod watches.}

; akActor is the actor whose combat changed, never None; it is not the alias's own reference.
; aiCombatState is the state the combat event carried: 0 not in combat, 1 in combat, 2 searching.
; The event runs after the combat event, when the script machine gets to it: read
; akActor.GetCombatState() for the state now.
Event VK_OnCombat(Actor akActor, Int aiCombatState)
	If aiCombatState == 1
		Debug.Trace("Velkarn: " + akActor + " entered combat")
	ElseIf aiCombatState == 2
		Debug.Trace("Velkarn: " + akActor + " is searching for its target")
	ElseIf aiCombatState == 0
		Debug.Trace("Velkarn: " + akActor + " left combat")
	EndIf
EndEvent
